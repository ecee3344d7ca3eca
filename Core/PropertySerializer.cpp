/*
 * Turns property trees into JSON text and back, keeping int64 apart from double and arrays apart
 * from objects. Writing appends to one string through WriteNode, which recurses level by level;
 * the stream variants send that string out once it is complete. Reading walks one text with a
 * single position, descending from ParseValue into objects and arrays, with each helper stopping
 * just past what it consumed. The public readers then decide whether a one-member document is a
 * wrapper whose member becomes the root.
 */
#include "Core/PropertySerializer.h"

#include "Core/IOException.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

namespace Tavrin::Core {

namespace {

// Deeper documents are refused rather than risking the stack on hostile input.
constexpr int MAX_DEPTH = 256;

void WriteString(std::string& out, const std::string& s)
{
    static const char* HEX = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void WriteDouble(std::string& out, double v, const std::string& name)
{
    if (!std::isfinite(v))
        TAVRIN_THROW(PropertyException, "Property '" + name + "' holds a non-finite double, which JSON cannot carry");
    // Without a precision, std::to_chars gives the shortest digits that read back to the same
    // double, and these fit well within 64 bytes. 1.0 arrives as "1" and leaves as "1.0"; without
    // the suffix ParseNumber would store an int64.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), v);
    std::string text(buf, res.ptr);
    // Keep a fraction or exponent so the number reads back as a double.
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    out += text;
}

// Appends a node's content without its name, which the caller writes where an enclosing object
// needs one. The top node has depth 0, so depth 256 still passes and 257 throws.
void WriteNode(std::string& out, const Property& node, int depth)
{
    if (depth > MAX_DEPTH)
        TAVRIN_THROW(PropertyException, "Property tree too deep to serialize");
    switch (node.GetValueType()) {
    case Property::ValueType::String: WriteString(out, node.GetString()); return;
    case Property::ValueType::Int64: out += std::to_string(node.GetInt64()); return;
    case Property::ValueType::Double: WriteDouble(out, node.GetDouble(), node.GetName()); return;
    case Property::ValueType::Bool: out += node.GetBool() ? "true" : "false"; return;
    case Property::ValueType::None: break;
    }
    // JSON arrays have no place for names, so a single named child is enough to switch the whole
    // array to the object form. Children without a name then get the key "".
    bool named = false;
    for (const Property& child : node)
        named = named || !child.GetName().empty();
    if (node.IsArray() && !named) {
        out += '[';
        bool first = true;
        for (const Property& child : node) {
            if (!first)
                out += ',';
            first = false;
            WriteNode(out, child, depth + 1);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    // The marker has to lead, because ParseObject honours it only as the first member. An array
    // holding a child a with value 1 becomes {"$$ARRAY$$":true,"a":1}.
    if (node.IsArray()) {
        WriteString(out, PropertySerializer::ARRAY_MARKER);
        out += ":true";
        first = false;
    }
    for (const Property& child : node) {
        if (!first)
            out += ',';
        first = false;
        WriteString(out, child.GetName());
        out += ':';
        WriteNode(out, child, depth + 1);
    }
    out += '}';
}

// Recursive-descent reader for one document; the text is held by reference and must outlive it.
// m_pos never passes the end of the text, and ConsumeWord relies on that, since compare throws for
// a start beyond the size.
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text)
    {
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_pos = 3;
    }

    // The document's value; its name is left empty.
    Property ParseDocument()
    {
        Property value;
        SkipSpace();
        ParseValue(value, 0);
        SkipSpace();
        if (m_pos != m_text.size())
            Fail("unexpected text after the document");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        TAVRIN_THROW(PropertyException, "Invalid property document at line " + std::to_string(line) + ", column " +
                                            std::to_string(column) + ": " + what);
    }

    void SkipSpace()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool Consume(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Matches a prefix only: trueish passes as true, and the leftover ish is then refused by the
    // caller that expects a comma, a closing bracket or the end.
    bool ConsumeWord(const char* word)
    {
        const std::size_t n = std::char_traits<char>::length(word);
        if (m_text.compare(m_pos, n, word) == 0) {
            m_pos += n;
            return true;
        }
        return false;
    }

    // Expects spaces to be skipped already and picks the parser by the first byte. The node
    // arrives with its name set by the caller; Clear keeps that name, so null yields a named node
    // with neither value nor children.
    void ParseValue(Property& node, int depth)
    {
        if (depth > MAX_DEPTH)
            Fail("nesting too deep");
        if (m_pos >= m_text.size())
            Fail("a value is missing");
        const char c = m_text[m_pos];
        if (c == '{')
            ParseObject(node, depth);
        else if (c == '[')
            ParseArray(node, depth);
        else if (c == '"')
            node.SetValue(ParseString());
        else if (ConsumeWord("true"))
            node.SetValue(true);
        else if (ConsumeWord("false"))
            node.SetValue(false);
        else if (ConsumeWord("null"))
            node.Clear();
        else if (c == '-' || (c >= '0' && c <= '9'))
            ParseNumber(node);
        else
            Fail(std::string("unexpected character '") + c + "'");
    }

    // Repeated keys are kept in order, because AddChild appends. After a comma the loop insists on
    // another key, so {"a":1,} fails.
    void ParseObject(Property& node, int depth)
    {
        ++m_pos;
        node.Clear();
        node.SetType(Property::Type::Object);
        SkipSpace();
        if (Consume('}'))
            return;
        bool first = true;
        while (true) {
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                Fail("a member name is missing");
            std::string key = ParseString();
            SkipSpace();
            if (!Consume(':'))
                Fail("':' is missing");
            SkipSpace();
            Property child(std::move(key));
            ParseValue(child, depth + 1);
            // The marker sets the node's kind and is not stored as a child, which undoes what
            // WriteNode added. Later in the object, or with a value other than true, the same key
            // is an ordinary member.
            if (first && child.GetName() == PropertySerializer::ARRAY_MARKER &&
                child.GetValueType() == Property::ValueType::Bool && child.GetBool())
                node.SetType(Property::Type::Array);
            else
                node.AddChild(std::move(child));
            first = false;
            SkipSpace();
            if (Consume('}'))
                return;
            if (!Consume(','))
                Fail("',' or '}' is missing");
        }
    }

    void ParseArray(Property& node, int depth)
    {
        ++m_pos;
        node.Clear();
        node.SetType(Property::Type::Array);
        SkipSpace();
        if (Consume(']'))
            return;
        while (true) {
            SkipSpace();
            Property child;
            ParseValue(child, depth + 1);
            node.AddChild(std::move(child));
            SkipSpace();
            if (Consume(']'))
                return;
            if (!Consume(','))
                Fail("',' or ']' is missing");
        }
    }

    // Checks the JSON number grammar by hand first, as std::from_chars would also take forms JSON
    // forbids, such as -inf or a point with no digits after it. A leading 0 stands alone: in 01
    // the scan stops after the 0, and the caller refuses the 1.
    void ParseNumber(Property& node)
    {
        const std::size_t start = m_pos;
        bool isDouble = false;
        Consume('-');
        if (Consume('0')) {
        } else if (m_pos < m_text.size() && m_text[m_pos] >= '1' && m_text[m_pos] <= '9') {
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
        } else {
            Fail("a digit is missing");
        }
        if (Consume('.')) {
            isDouble = true;
            if (!ConsumeDigits())
                Fail("a digit is missing after '.'");
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            isDouble = true;
            ++m_pos;
            if (!Consume('+'))
                Consume('-');
            if (!ConsumeDigits())
                Fail("a digit is missing in the exponent");
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + m_pos;
        // An integer beyond int64 is no error but falls through to the double conversion:
        // 9223372036854775807 stays an int64, 9223372036854775808 becomes a double.
        if (!isDouble) {
            std::int64_t i = 0;
            const auto res = std::from_chars(first, last, i);
            if (res.ec == std::errc() && res.ptr == last) {
                node.SetValue(i);
                return;
            }
        }
        double d = 0;
        const auto res = std::from_chars(first, last, d);
        if (res.ptr != last || (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
            Fail("a number is malformed");
        if (res.ec == std::errc::result_out_of_range)
            Fail("a number is out of range");
        node.SetValue(d);
    }

    bool ConsumeDigits()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        return m_pos > start;
    }

    unsigned ParseHex4()
    {
        if (m_pos + 4 > m_text.size())
            Fail("a \\u escape is cut short");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                Fail("a \\u escape holds a non-hexadecimal digit");
        }
        return v;
    }

    // Expects a code point of at most 0x10FFFF that is no surrogate; ParseString ensures both.
    // 0xE9 takes the two-byte form: 0xC0 | 3 is C3, and 0x80 | 0x29 is A9.
    static void AppendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string ParseString()
    {
        ++m_pos;  // opening quote
        std::string out;
        while (true) {
            if (m_pos >= m_text.size())
                Fail("a string is not closed");
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("a control character stands unescaped in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                Fail("an escape is cut short");
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = ParseHex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (!ConsumeWord("\\u"))
                        Fail("a high surrogate stands without its low half");
                    const unsigned low = ParseHex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        Fail("a high surrogate stands without its low half");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    Fail("a low surrogate stands alone");
                }
                AppendUtf8(out, cp);
                break;
            }
            default: Fail(std::string("unknown escape '\\") + e + "'");
            }
        }
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

}  // namespace

std::string PropertySerializer::ToString(const Property& tree, bool withRoot)
{
    std::string out;
    if (withRoot) {
        out += '{';
        WriteString(out, tree.GetName());
        out += ':';
        WriteNode(out, tree, 0);
        out += '}';
    } else {
        WriteNode(out, tree, 0);
    }
    return out;
}

// No root is passed in whose name could be kept, so a document that is not unwrapped comes back
// with an empty name. With withRoot true, {"a":1} yields a leaf named a, while [1] and
// {"a":1,"b":2} come back whole.
Property PropertySerializer::FromString(const std::string& text, bool withRoot)
{
    Property doc = Parser(text).ParseDocument();
    if (withRoot && !doc.HasValue() && !doc.IsArray() && doc.GetChildCount() == 1) {
        Property root = doc.GetChild(0);
        return root;
    }
    return doc;
}

void PropertySerializer::Serialize(const Property& tree, IDataOutput& out, bool withRoot)
{
    // The text is built in full before Write is called, so a tree that cannot be written throws
    // with nothing sent.
    out.Write(ToString(tree, withRoot));
    out.Flush();
}

void PropertySerializer::Serialize(const Property& tree, std::ostream& out, bool withRoot)
{
    const std::string text = ToString(tree, withRoot);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the check lets a failure that shows only when buffered data goes out raise
    // the exception too.
    out.flush();
    if (!out)
        TAVRIN_THROW(IOException, "Cannot write the property document to the stream");
}

namespace {
void Assign(Property& root, Property parsed, bool withRoot, bool named)
{
    // The name is picked before the assignment, which overwrites root's own name and empties
    // parsed.
    std::string name = withRoot && named ? parsed.GetName() : root.GetName();
    root = std::move(parsed);
    root.SetName(std::move(name));
}
}  // namespace

// Parsing finishes before root is touched, so malformed text leaves the old tree in place.
void PropertySerializer::Deserialize(Property& root, IDataInput& in, bool withRoot)
{
    const std::string text = in.ReadAll();
    Property doc = Parser(text).ParseDocument();
    const bool named = withRoot && !doc.HasValue() && !doc.IsArray() && doc.GetChildCount() == 1;
    Assign(root, named ? doc.GetChild(0) : std::move(doc), withRoot, named);
}

void PropertySerializer::Deserialize(Property& root, std::istream& in, bool withRoot)
{
    // The extra parentheses keep this from being read as a function declaration. Stream-buffer
    // iterators do not skip whitespace, which strings in the document need.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        TAVRIN_THROW(IOException, "Cannot read the property document from the stream");
    DataInputString input(std::move(text));
    Deserialize(root, input, withRoot);
}

}  // namespace Tavrin::Core
