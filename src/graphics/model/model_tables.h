// Setting up and ending the model tables, with the engine's start and end sequences.
#pragma once

namespace vorna {

// 0. Only with Direct3D drawing, and only once; the sine table is built with the tables.
int StartUpModelHandles();
// 0. Deletes every model and base and ends both tables; does nothing when they are not set up.
int ShutDownModelHandles();
int DeleteAllModels();
int DeleteAllModelBases();

}  // namespace vorna
