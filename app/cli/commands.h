#pragma once

#include <ostream>
#include <string>
#include <vector>

// The commands of velmora-cli. Each takes the arguments after its own name,
// writes to out and err, and returns the process exit status.
namespace velmora::cli {

int runExplain(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace velmora::cli
