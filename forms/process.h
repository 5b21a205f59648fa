#pragma once
// Starting another program without waiting for it.
#include <string>
#include <vector>

#include "classes.h"

namespace forms {

class TProcess : public TObject {
public:
    const char* ClassName() const override { return "TProcess"; }
    const std::string& Executable() const { return m_executable; }
    void SetExecutable(const std::string& Value) { m_executable = Value; }
    std::vector<std::string>& Parameters() { return m_parameters; }
    // Starts Executable with exactly Parameters (no shell, no word splitting); the child
    // inherits environment, working directory and the standard streams (no other
    // descriptor), is never waited for, is collected by the event loop once it ends, and
    // outlives this process. Returns once the child exists; raises EProcess when it
    // cannot be started.
    void Execute();

private:
    std::string m_executable;
    std::vector<std::string> m_parameters;
};

}  // namespace forms
