// The engine's own graph restore: every graph that kept where its pixels came from is filled again from
// there. Consecutive graphs of one source (the cells of a divided image) share a single load.
#pragma once

namespace vorna {

// Logs its start and end; a graph whose source cannot be loaded is logged and left empty.
int RestoreGraphsFromSources();

}  // namespace vorna
