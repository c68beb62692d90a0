// Fonts created in the background: the creation's arguments packed into a background-loading job whose
// worker builds the font while its handle counts as loading.
#pragma once

#include "core/async/job_queue.h"
#include "font/font_record.h"

namespace vorna {

// Queues the build of the handle's font and counts the handle as loading before any worker can take the
// job. 0, or -1 when the job cannot be made or queued (nothing is left queued).
int QueueFontCreationJob(const FONTCACHESETTINGS* settings, int handle, const FONTDESIGN& design);
// The job's callback: builds the font, ends the handle's loading, and frees the handle when the build
// failed. 0.
int RunFontCreationJob(ASYNCJOB* job);

}  // namespace vorna
