#pragma once
// The one point through which the form library calls the program's handlers:
// no exception gets past it into the event loop.
#include <functional>

namespace forms {

void Dispatch(const std::function<void()>& handler);

}  // namespace forms
