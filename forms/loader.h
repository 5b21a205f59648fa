/*
 * Lets a form class register, by name, a setter for each component field and a handler for each
 * method in a TFormBindings. TFormLoader, its friend, applies a DescObject tree to a TForm using
 * the two maps in those bindings. The loader's static converters and its Fail overloads give each
 * component's property reading one way to read values and to stop with an error, and Fail never
 * returns.
 */
#pragma once
// Turns a read description into live components of one form.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classes.h"
#include "reader.h"

class QColor;

namespace forms {

class TForm;

// What a form class declares once: its component references and its handlers.
class TFormBindings {
public:
    template <class T>
    void Component(const char* name, T*& field)
    {
        // The lambda keeps a reference to field itself, so that member must outlive these
        // bindings. Registering the same name again replaces the earlier setter.
        m_components[name] = [&field](TComponent* c) {
            auto* typed = dynamic_cast<T*>(c);
            if (typed)
                field = typed;
            // A component of another type leaves field as it was and yields false, so the caller
            // decides how a mismatch is treated.
            return typed != nullptr;
        };
    }

    template <class F>
    void Handler(const char* name, F* form, void (F::*method)(TObject*))
    {
        // form is held as a raw pointer, so the handler may only run while that form lives. A
        // repeated name replaces the earlier handler.
        m_handlers[name] = [form, method](TObject* Sender) { (form->*method)(Sender); };
    }

private:
    friend class TFormLoader;
    std::map<std::string, std::function<bool(TComponent*)>> m_components;
    std::map<std::string, TNotifyEvent> m_handlers;
};

class TFormLoader {
public:
    TFormLoader(TForm& form, TFormBindings& bindings, std::string source);
    void Apply(const DescObject& root);

    // For the components' SetProperty.
    TNotifyEvent Handler(const DescProperty& property);
    // A property naming another component: Resolve gets it once every component exists.
    void Reference(const DescProperty& property, std::function<void(TComponent*)> Resolve);
    [[noreturn]] void Fail(const DescProperty& property, const std::string& what) const;
    [[noreturn]] void Fail(int line, const std::string& what) const;

    static int Integer(const DescProperty& property, const TFormLoader& loader);
    static bool Boolean(const DescProperty& property, const TFormLoader& loader);
    static const std::string& Text(const DescProperty& property, const TFormLoader& loader);
    static const std::string& Identifier(const DescProperty& property, const TFormLoader& loader);
    static QColor Color(const DescProperty& property, const TFormLoader& loader);

private:
    void CreateChildren(const DescObject& object, class TControl* parent);

    TForm& m_form;
    TFormBindings& m_bindings;
    std::string m_source;
    std::map<std::string, TComponent*> m_byName;
    std::vector<std::string> m_bound;
    std::vector<std::function<void()>> m_fixups;
};

}  // namespace forms
