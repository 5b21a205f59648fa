#pragma once
// The descriptions, pictures and icons built into the executable.
#include <string>

namespace forms {

// The resource path of a built-in resource of the given kind, found without regard to
// case, or empty when there is none.
std::string FindFormResource(const std::string& className);
std::string FindIconResource(const std::string& name);
// The whole content of a resource found above.
std::string ReadResource(const std::string& path);

}  // namespace forms
