/*
 * Applies a parsed description to a form. The root's properties come first, then the children are
 * created depth-first by class name, checked against the form's declared bindings and owned by the
 * form. Named references wait as fixups until every component exists; then each control and timer
 * gets Loaded, and the form last. Every error throws EReadError as "source:line: message".
 */
#include "loader.h"

#include <QColor>
#include <QWidget>

#include <algorithm>
#include <map>

#include "comctrls.h"
#include "exceptions.h"
#include "extctrls.h"
#include "forms.h"

namespace forms {
namespace {

// An unknown class name gives null, which CreateChildren reports with the child's line.
std::unique_ptr<TComponent> CreateComponent(const std::string& className)
{
    if (className == "TLabel")
        return std::make_unique<TLabel>();
    if (className == "TButton")
        return std::make_unique<TButton>();
    if (className == "TImage")
        return std::make_unique<TImage>();
    if (className == "TPageControl")
        return std::make_unique<TPageControl>();
    if (className == "TTabSheet")
        return std::make_unique<TTabSheet>();
    if (className == "TStatusBar")
        return std::make_unique<TStatusBar>();
    if (className == "TTimer")
        return std::make_unique<TTimer>();
    return nullptr;
}

const std::map<std::string, QColor>& NamedColors()
{
    static const std::map<std::string, QColor> colors = {
        {"clBlack", QColor(0, 0, 0)},     {"clWhite", QColor(255, 255, 255)},
        {"clRed", QColor(255, 0, 0)},     {"clGreen", QColor(0, 128, 0)},
        {"clBlue", QColor(0, 0, 255)},    {"clNavy", QColor(0, 0, 128)},
        {"clMaroon", QColor(128, 0, 0)},  {"clGray", QColor(128, 128, 128)},
    };
    return colors;
}

}  // namespace

TFormLoader::TFormLoader(TForm& form, TFormBindings& bindings, std::string source)
    : m_form(form), m_bindings(bindings), m_source(std::move(source))
{
}

void TFormLoader::Fail(int line, const std::string& what) const
{
    throw EReadError(m_source + ":" + std::to_string(line) + ": " + what);
}

void TFormLoader::Fail(const DescProperty& property, const std::string& what) const
{
    Fail(property.line, what);
}

void TFormLoader::Apply(const DescObject& root)
{
    if (root.className != m_form.ClassName())
        Fail(root.line, "describes " + root.className + ", not " + m_form.ClassName());
    m_form.SetName(root.name);
    for (const DescProperty& p : root.properties)
        m_form.SetProperty(p, *this);
    CreateChildren(root, &m_form);
    // Every declared component must have been described; otherwise the error points at the root's
    // line.
    for (const auto& [name, bind] : m_bindings.m_components)
        if (std::find(m_bound.begin(), m_bound.end(), name) == m_bound.end())
            Fail(root.line, std::string(m_form.ClassName()) + " declares " + name + ", which is not described");
    // Fixups run after all children exist, so a reference may name a component described later.
    for (auto& fixup : m_fixups)
        fixup();
    // Loaded runs in creation order, parents before their children; components that are neither
    // controls nor timers get no call.
    for (auto& component : m_form.m_components) {
        if (auto* control = dynamic_cast<TControl*>(component.get()))
            control->Loaded();
        else if (auto* timer = dynamic_cast<TTimer*>(component.get()))
            timer->Loaded();
    }
    m_form.Loaded();
}

void TFormLoader::CreateChildren(const DescObject& object, TControl* parent)
{
    for (const DescObject& child : object.children) {
        // A control that fails before it has a parent leaves a widget that nobody owns:
        // freed here, after the control itself.
        struct Orphan {
            QWidget* widget = nullptr;
            ~Orphan() { delete widget; }
        } orphan;
        std::unique_ptr<TComponent> component = CreateComponent(child.className);
        if (!component)
            Fail(child.line, "unknown component class " + child.className);
        if (auto* control = dynamic_cast<TControl*>(component.get()))
            orphan.widget = control->Widget();
        // A repeated name fails before it could be bound a second time.
        if (m_byName.count(child.name))
            Fail(child.line, "a second component named " + child.name);
        const auto bind = m_bindings.m_components.find(child.name);
        if (bind == m_bindings.m_components.end())
            Fail(child.line, std::string(m_form.ClassName()) + " does not declare " + child.name);
        // The binding receives the component and returns false when it rejects the component's
        // class.
        if (!bind->second(component.get()))
            Fail(child.line, child.name + " is declared with another class than " + child.className);
        m_bound.push_back(child.name);
        component->SetName(child.name);
        m_byName[child.name] = component.get();
        TComponent* raw = component.get();
        // The form owns the component before its properties are applied, so a later failure frees
        // it along with the form.
        m_form.m_components.push_back(std::move(component));

        if (auto* control = dynamic_cast<TControl*>(raw)) {
            parent->InsertControl(control);
            // InsertControl gives the widget its parent, so Orphan must no longer delete it.
            orphan.widget = nullptr;
            // Properties are applied after insertion into the parent, and the control's own
            // children after its properties.
            for (const DescProperty& p : child.properties)
                control->SetProperty(p, *this);
            CreateChildren(child, control);
        } else {
            // Every component that is not a control is handled as a timer here.
            auto* timer = static_cast<TTimer*>(raw);
            for (const DescProperty& p : child.properties)
                timer->SetProperty(p, *this);
            // Children are rejected only after the timer's properties have been applied.
            if (!child.children.empty())
                Fail(child.line, child.name + " cannot hold components");
        }
    }
}

TNotifyEvent TFormLoader::Handler(const DescProperty& property)
{
    const std::string& name = Identifier(property, *this);
    // A name missing from the declared handlers fails; a found handler is returned as a copy.
    const auto found = m_bindings.m_handlers.find(name);
    if (found == m_bindings.m_handlers.end())
        Fail(property, std::string(m_form.ClassName()) + " has no handler " + name);
    return found->second;
}

void TFormLoader::Reference(const DescProperty& property, std::function<void(TComponent*)> Resolve)
{
    const std::string name = Identifier(property, *this);
    // The name and the property are captured by value, so the lookup can run later in Apply and
    // still report the property's line.
    m_fixups.push_back([this, name, property, Resolve = std::move(Resolve)] {
        const auto found = m_byName.find(name);
        if (found == m_byName.end())
            Fail(property, "no component named " + name);
        Resolve(found->second);
    });
}

int TFormLoader::Integer(const DescProperty& p, const TFormLoader& loader)
{
    if (p.value.kind != DescValue::Kind::Integer)
        loader.Fail(p, p.name + " expects a number");
    // The stored integer is narrowed to int without a range check.
    return static_cast<int>(p.value.integer);
}

bool TFormLoader::Boolean(const DescProperty& p, const TFormLoader& loader)
{
    // Only the identifiers True and False, in exactly that case, are accepted; Fail throws, so no
    // value follows it.
    if (p.value.kind == DescValue::Kind::Identifier && (p.value.text == "True" || p.value.text == "False"))
        return p.value.text == "True";
    loader.Fail(p, p.name + " expects True or False");
}

const std::string& TFormLoader::Text(const DescProperty& p, const TFormLoader& loader)
{
    if (p.value.kind != DescValue::Kind::String)
        loader.Fail(p, p.name + " expects a quoted text");
    return p.value.text;
}

const std::string& TFormLoader::Identifier(const DescProperty& p, const TFormLoader& loader)
{
    if (p.value.kind != DescValue::Kind::Identifier)
        loader.Fail(p, p.name + " expects a name");
    return p.value.text;
}

QColor TFormLoader::Color(const DescProperty& p, const TFormLoader& loader)
{
    if (p.value.kind == DescValue::Kind::Integer) {
        // Stored as $00BBGGRR.
        const auto v = static_cast<uint32_t>(p.value.integer);
        // Example: $000000FF gives red 255, green 0, blue 0, and $00FF0000 gives blue 255.
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    // A colour that is not a number must be one of the names in NamedColors.
    const auto found = NamedColors().find(Identifier(p, loader));
    if (found == NamedColors().end())
        loader.Fail(p, "unknown colour " + p.value.text);
    return found->second;
}

}  // namespace forms
