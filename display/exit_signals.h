#pragma once

namespace tintor {

// SIGINT, SIGTERM and SIGHUP (the terminal closed) become a request to exit, which the input calls pass on
// as ExitRequested. A system call waiting when one comes returns with EINTR; the file layer goes on with its
// reads and writes after it.
void InstallExitSignals();
bool ExitSignalled();

}  // namespace tintor
