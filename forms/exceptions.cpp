/*
 * Records where each forms exception was built and turns those addresses into readable text on
 * request.
 */
#include "exceptions.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace forms {

Exception::Exception(std::string message) : m_message(std::move(message))
{
    // Keeps up to 32 return addresses; a deeper stack loses its outermost frames.
    m_frameCount = backtrace(m_frames.data(), static_cast<int>(m_frames.size()));
}

std::string Exception::StackTrace() const
{
    std::string trace;
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(m_frames.data(), m_frameCount), &std::free);
    // If the symbols cannot be produced, the trace is empty.
    if (!symbols)
        return trace;
    // Frame 0 is this constructor; start from the raiser.
    for (int i = 1; i < m_frameCount; ++i) {
        trace += "  ";
        trace += symbols.get()[i];
        trace += '\n';
    }
    return trace;
}

}  // namespace forms
