#pragma once

#include <string>

namespace tintor {

// Tells the user something in a box of the window system, for a program that opens no window (a program
// started from the desktop's menu has no terminal to show its standard error): waits until the user closes
// the box. False, at once, when there is no window system to show it on.
bool ShowMessageBox(const std::string& title, const std::string& message);

}  // namespace tintor
