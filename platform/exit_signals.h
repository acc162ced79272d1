#pragma once

namespace tintor {

// SIGINT and SIGTERM become a request to exit, which the input calls pass on as ExitRequested.
void InstallExitSignals();
bool ExitSignalled();

}  // namespace tintor
