/*
 * Parses a form description text into a DescObject tree. Each object is written as "object name:
 * class", followed by its properties of the form name = value and any nested objects, and it
 * closes with "end". Reader keeps one position and a line counter. Every token read first calls
 * SkipBlanks, which skips // comments and counts newlines, so m_line is always the line of the
 * next token. Every error throws EReadError carrying the source, that line, and the message.
 */
#include "reader.h"

#include <cctype>

#include "exceptions.h"

namespace forms {
namespace {

class Reader {
public:
    Reader(const std::string& text, const std::string& source) : m_text(text), m_source(source) {}

    DescObject ReadRoot()
    {
        DescObject root = ReadObject();
        SkipBlanks();
        // After the root's 'end', only blanks and comments may follow.
        if (m_pos != m_text.size())
            Fail("text after the last 'end'");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EReadError(m_source + ":" + std::to_string(m_line) + ": " + what);
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                // A comment stops before its newline, so the next pass of the loop counts that
                // line.
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }

    char Peek()
    {
        SkipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    void Expect(char c)
    {
        if (Peek() != c)
            Fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    static bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Name(bool dotted = false)
    {
        SkipBlanks();
        const auto start = m_pos;
        while (m_pos < m_text.size() && (IsNameChar(m_text[m_pos]) || (dotted && m_text[m_pos] == '.')))
            ++m_pos;
        // A leading digit is refused, so "3ab" is not a name. With dotted set, "Font.Size" reads
        // as one name, as property names need.
        if (start == m_pos || std::isdigit(static_cast<unsigned char>(m_text[start])))
            Fail("expected a name");
        return m_text.substr(start, m_pos - start);
    }

    DescObject ReadObject()
    {
        DescObject object;
        // Blanks are skipped first so that the recorded line is the one holding 'object', not a
        // blank line before it.
        object.line = (SkipBlanks(), m_line);
        if (Name() != "object")
            Fail("expected 'object'");
        object.name = Name();
        Expect(':');
        object.className = Name();
        for (;;) {
            if (AtEnd())
                Fail("missing 'end' of " + object.name);
            // The position and line are saved so that a nested 'object' can be re-read from its
            // keyword by ReadObject.
            const auto save = m_pos;
            const int saveLine = m_line;
            const std::string word = Name(true);
            if (word == "end")
                return object;
            if (word == "object") {
                m_pos = save;
                m_line = saveLine;
                object.children.push_back(ReadObject());
                continue;
            }
            // Any other word is taken as a property name, and ReadProperty then requires '='.
            object.properties.push_back(ReadProperty(word));
        }
    }

    DescProperty ReadProperty(const std::string& name)
    {
        DescProperty property;
        property.name = name;
        property.line = m_line;
        Expect('=');
        Peek();
        // Peek skips newlines, so a changed line means the value is missing after '='. For
        // "Caption =" followed by "Left = 5" on the next line, this reports Caption's line instead
        // of reading Left as the value.
        if (m_line != property.line) {
            m_line = property.line;
            Fail("expected a value");
        }
        property.value = ReadValue();
        return property;
    }

    DescValue ReadValue()
    {
        DescValue value;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = DescValue::Kind::String;
            value.text = ReadString();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = DescValue::Kind::Integer;
            value.integer = ReadInteger();
        } else if (c == '[') {
            value.kind = DescValue::Kind::Set;
            ++m_pos;
            // "[a, b]" gives members a and b, and "[]" gives none. A trailing comma, as in "[a,]",
            // is accepted. At the end of the text Peek gives '\0' and Name fails.
            while (Peek() != ']') {
                value.members.push_back(Name());
                if (Peek() == ',')
                    ++m_pos;
                else if (Peek() != ']')
                    Fail("expected ',' or ']'");
            }
            ++m_pos;
        } else if (c == '<') {
            value.kind = DescValue::Kind::Collection;
            ++m_pos;
            // Each item is a run of properties closed by 'end', all inside < and >. If the '>' is
            // missing, the end of the text makes Name fail.
            while (Peek() != '>') {
                if (Name() != "item")
                    Fail("expected 'item'");
                DescItem item;
                for (;;) {
                    if (AtEnd())
                        Fail("missing 'end' of an item");
                    const std::string word = Name(true);
                    if (word == "end")
                        break;
                    item.push_back(ReadProperty(word));
                }
                value.items.push_back(std::move(item));
            }
            ++m_pos;
        } else if (IsNameChar(c)) {
            value.kind = DescValue::Kind::Identifier;
            value.text = Name();
        } else {
            Fail("expected a value");
        }
        return value;
    }

    int64_t ReadInteger()
    {
        SkipBlanks();
        const auto start = m_pos;
        // ReadValue only calls this after seeing '-' or a digit, so m_pos is inside the text here.
        if (m_text[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        const std::string digits = m_text.substr(start, m_pos - start);
        // At most 18 characters, the '-' included, stay far below the int64 limit, so stoll cannot
        // throw. "-" alone is refused.
        if (digits.empty() || digits == "-" || digits.size() > 18)
            Fail("bad number");
        return std::stoll(digits);
    }

    // 'quoted' pieces ('' for a quote) and #code characters, written side by side.
    std::string ReadString()
    {
        std::string text;
        for (;;) {
            // Pieces must touch: 'a''b'#65 reads as a'bA, while a blank between two pieces ends
            // the value.
            if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
                ++m_pos;
                for (;;) {
                    // A string cannot span lines, so no line counting is needed inside it.
                    if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                        Fail("unterminated string");
                    if (m_text[m_pos] == '\'') {
                        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                            text += '\'';
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    text += m_text[m_pos++];
                }
            } else if (m_pos < m_text.size() && m_text[m_pos] == '#') {
                ++m_pos;
                const auto start = m_pos;
                while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                    ++m_pos;
                // At most three digits keep stoi from overflowing. Together with the limit of 127,
                // only ASCII codes pass, #0 included.
                if (start == m_pos || m_pos - start > 3)
                    Fail("bad character code");
                const int code = std::stoi(m_text.substr(start, m_pos - start));
                if (code > 127)
                    Fail("character codes above 127 are written as UTF-8 text");
                text += static_cast<char>(code);
            } else {
                return text;
            }
        }
    }

    const std::string& m_text;
    const std::string& m_source;
    std::string::size_type m_pos = 0;
    int m_line = 1;
};

}  // namespace

DescObject ReadDescription(const std::string& text, const std::string& source)
{
    return Reader(text, source).ReadRoot();
}

}  // namespace forms
