/*
 * Defines the base Exception, which carries a message and the call stack at its construction, and
 * a macro that stamps out named subclasses.
 */
#pragma once
// The exception family that handlers raise and the application handles.
#include <array>
#include <exception>
#include <string>

namespace forms {

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& Message() const { return m_message; }
    // Virtual so that a report can name the concrete class; each subclass from FORMS_EXCEPTION
    // returns its own name.
    virtual const char* ClassName() const { return "Exception"; }
    // Where it was raised, for the report on standard output.
    std::string StackTrace() const;

private:
    std::string m_message;
    std::array<void*, 32> m_frames{};
    int m_frameCount = 0;
};

// Each generated class inherits Base's constructor and returns its stringized Name from ClassName;
// for example, EReadError reports "EReadError".
#define FORMS_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                             \
    public:                                                                \
        using Base::Base;                                                  \
        const char* ClassName() const override { return #Name; }           \
    }

FORMS_EXCEPTION(EAbort, Exception);
FORMS_EXCEPTION(EResNotFound, Exception);
FORMS_EXCEPTION(EReadError, Exception);
FORMS_EXCEPTION(EProcess, Exception);
FORMS_EXCEPTION(EInOutError, Exception);
FORMS_EXCEPTION(EOutOfResources, Exception);
FORMS_EXCEPTION(EInvalidOperation, Exception);

#undef FORMS_EXCEPTION

}  // namespace forms
