#pragma once
#include <string>
#include <vector>

namespace Platform {

// Starts a program without a shell and without waiting for it: arguments[0] is looked up on
// PATH, every argument reaches it as one word whatever it holds. False with the reason when it
// could not be started. Programs started earlier that have ended are reaped here.
bool StartProgram(const std::vector<std::string>& arguments, std::string& reason);

// Runs a program without a shell and waits for it; its exit status, or -1 when it could not be
// started or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace Platform
