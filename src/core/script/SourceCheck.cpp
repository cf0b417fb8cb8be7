#include "core/script/SourceCheck.h"

#include <cstring>
#include <vector>

#include "core/script/ScriptLimits.h"

namespace sds {
namespace sandbox {

namespace {

// The first byte of a precompiled chunk (LUA_SIGNATURE).
const char kBinaryMark = '\x1b';

// A generic "for" may take three expressions after "in": the iterator, its
// state and the first control value.
const int kMostForExpressions = 3;

struct CToken
{
    enum EKind { NAME, SYMBOL, VALUE };

    EKind m_Kind;
    const char* m_Text;
    std::size_t m_Length;
    int m_Line;

    bool Is(EKind kind, const char* text) const
    {
        return m_Kind == kind && std::strlen(text) == m_Length && std::memcmp(m_Text, text, m_Length) == 0;
    }
};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(int c) { return IsNameStart(c) || IsDigit(c); }
bool IsNewline(int c) { return c == '\n' || c == '\r'; }
bool IsSpace(int c) { return c == ' ' || c == '\f' || c == '\t' || c == '\v' || IsNewline(c); }

// Lua 5.2's lexer (llex.c) as far as where tokens begin and end: comments,
// strings and long brackets are skipped as Lua skips them. It stops where
// Lua's would fail; Lua's parser has read no further then either.
class CLexer
{
public:
    CLexer(const char* text, std::size_t size) : m_Text(text), m_End(text + size), m_At(text) {}

    bool Next(CToken& token)
    {
        for (;;) {
            if (m_At == m_End)
                return false;
            const int c = Current();
            if (IsNewline(c)) {
                SkipNewline();
            } else if (IsSpace(c)) {
                ++m_At;
            } else if (c == '-' && Peek(1) == '-') {
                m_At += 2;
                if (Current() == '[') {
                    const int level = OpeningLevel();
                    if (level >= 0) {
                        if (!SkipLongBracket(level))
                            return false;
                        continue;
                    }
                }
                while (m_At != m_End && !IsNewline(Current()))
                    ++m_At;
            } else {
                return Read(token);
            }
        }
    }

private:
    int Current() const { return m_At < m_End ? static_cast<unsigned char>(*m_At) : -1; }
    int Peek(std::size_t ahead) const
    {
        return m_At + ahead < m_End ? static_cast<unsigned char>(m_At[ahead]) : -1;
    }

    // "\n", "\r", "\n\r" or "\r\n" is one line end.
    void SkipNewline()
    {
        const int first = Current();
        ++m_At;
        if (IsNewline(Current()) && Current() != first)
            ++m_At;
        ++m_Line;
    }

    // At "[": the level of a long bracket "[==[" (its count of "="), -1 for a
    // plain "[", or below -1 for "[=" without its second "[". Reads past the
    // bracket only when it is a long one.
    int OpeningLevel()
    {
        std::size_t ahead = 1;
        while (Peek(ahead) == '=')
            ++ahead;
        if (Peek(ahead) == '[') {
            m_At += ahead + 1;
            return static_cast<int>(ahead - 1);
        }
        return -static_cast<int>(ahead);
    }

    // After the opening bracket: up to its closing one of the same level.
    bool SkipLongBracket(int level)
    {
        while (m_At != m_End) {
            const int c = Current();
            if (c == ']') {
                std::size_t ahead = 1;
                while (Peek(ahead) == '=')
                    ++ahead;
                if (Peek(ahead) == ']' && static_cast<int>(ahead - 1) == level) {
                    m_At += ahead + 1;
                    return true;
                }
                m_At += ahead;
            } else if (IsNewline(c)) {
                SkipNewline();
            } else {
                ++m_At;
            }
        }
        return false;
    }

    bool SkipString(int quote)
    {
        ++m_At;
        while (m_At != m_End) {
            const int c = Current();
            if (c == quote) {
                ++m_At;
                return true;
            }
            if (IsNewline(c))
                return false;
            ++m_At;
            if (c != '\\')
                continue;
            const int escaped = Current();
            if (IsNewline(escaped)) {
                SkipNewline();
            } else if (escaped == 'z') {
                ++m_At;
                while (m_At != m_End && IsSpace(Current())) {
                    if (IsNewline(Current()))
                        SkipNewline();
                    else
                        ++m_At;
                }
            } else if (escaped != -1) {
                // Whatever follows a digit or an "x" is an ordinary character to skip.
                ++m_At;
            }
        }
        return false;
    }

    // As read_numeral: an exponent's mark may take a sign, then any hex digit
    // or "." goes on, each round.
    void SkipNumber()
    {
        const char* exponents = "Ee";
        if (Current() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            exponents = "Pp";
            ++m_At;
        }
        ++m_At;
        for (;;) {
            if (Current() == exponents[0] || Current() == exponents[1]) {
                ++m_At;
                if (Current() == '+' || Current() == '-')
                    ++m_At;
            }
            if (!IsHexDigit(Current()) && Current() != '.')
                return;
            ++m_At;
        }
    }

    bool Read(CToken& token)
    {
        const char* start = m_At;
        token.m_Line = m_Line;
        token.m_Kind = CToken::SYMBOL;
        const int c = Current();
        if (IsNameStart(c)) {
            token.m_Kind = CToken::NAME;
            while (IsNameChar(Current()))
                ++m_At;
        } else if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
            token.m_Kind = CToken::VALUE;
            SkipNumber();
        } else if (c == '"' || c == '\'') {
            token.m_Kind = CToken::VALUE;
            if (!SkipString(c))
                return false;
        } else if (c == '[') {
            const int level = OpeningLevel();
            if (level >= 0) {
                token.m_Kind = CToken::VALUE;
                if (!SkipLongBracket(level))
                    return false;
            } else if (level < -1) {
                return false;
            } else {
                ++m_At;
            }
        } else if (c == '.') {
            m_At += Peek(1) == '.' ? (Peek(2) == '.' ? 3 : 2) : 1;
        } else if ((c == '=' || c == '<' || c == '>' || c == '~') && Peek(1) == '=') {
            m_At += 2;
        } else if (c == ':' && Peek(1) == ':') {
            m_At += 2;
        } else {
            ++m_At;
        }
        token.m_Text = start;
        token.m_Length = static_cast<std::size_t>(m_At - start);
        return true;
    }

    const char* m_Text;
    const char* m_End;
    const char* m_At;
    int m_Line = 1;
};

// A generic "for" whose expressions are being read: the depth its list stands
// at, the commas met at that depth, and the line of its "for".
struct CForList
{
    int m_Depth;
    int m_Commas;
    int m_Line;
};

} // namespace

std::string ChunkId(const char* name)
{
    const std::size_t kMost = 60 - 1;
    const std::string source = name ? name : "?";
    if (!source.empty() && (source[0] == '=' || source[0] == '@')) {
        std::string shown = source.substr(1);
        if (shown.size() > kMost)
            shown = source[0] == '=' ? shown.substr(0, kMost) : "..." + shown.substr(shown.size() - kMost + 3);
        return shown;
    }
    const std::size_t room = kMost - std::strlen("[string \"...\"]");
    const std::size_t newline = source.find('\n');
    if (newline == std::string::npos && source.size() < room)
        return "[string \"" + source + "\"]";
    std::size_t length = newline == std::string::npos ? source.size() : newline;
    if (length > room)
        length = room;
    return "[string \"" + source.substr(0, length) + "...\"]";
}

std::string CheckSource(const char* text, std::size_t size, const char* chunkName)
{
    if (size > 0 && text[0] == kBinaryMark)
        return ChunkId(chunkName) + ": a precompiled (binary) chunk is not accepted, only source text";
    if (size > CScriptLimits::kMostSourceBytes)
        return ChunkId(chunkName) + ": the text is " + std::to_string(size) + " bytes long, more than the " +
               std::to_string(CScriptLimits::kMostSourceBytes) + " a script may have";

    CLexer lexer(text, size);
    CToken token;
    // Brackets and blocks opened: "(", "[", "{", "function", "if", "do",
    // "repeat"; closed by ")", "]", "}", "end", "until". A "for" or "while"
    // opens its block with its "do".
    int depth = 0;
    std::vector<CForList> lists;
    // Where a "for" header stands: after "for", after its first name, after a
    // "," between names.
    enum { NONE, AFTER_FOR, AFTER_NAME, AFTER_COMMA } header = NONE;
    int forLine = 0;
    std::size_t literals = 0;
    while (lexer.Next(token)) {
        const bool name = token.m_Kind == CToken::NAME;
        if (token.m_Kind == CToken::VALUE && ++literals > CScriptLimits::kMostSourceLiterals)
            return ChunkId(chunkName) + ":" + std::to_string(token.m_Line) + ": more than " +
                   std::to_string(CScriptLimits::kMostSourceLiterals) +
                   " numbers and texts are written in the text, the most a script may have";
        if (header != NONE) {
            if ((header == AFTER_FOR || header == AFTER_COMMA) && name) {
                header = AFTER_NAME;
                continue;
            }
            if (header == AFTER_NAME && token.Is(CToken::SYMBOL, ",")) {
                header = AFTER_COMMA;
                continue;
            }
            if (header == AFTER_NAME && token.Is(CToken::NAME, "in"))
                lists.push_back({depth, 0, forLine});
            header = NONE;
        }
        if (token.Is(CToken::NAME, "for")) {
            header = AFTER_FOR;
            forLine = token.m_Line;
        } else if (token.Is(CToken::SYMBOL, ",")) {
            if (!lists.empty() && lists.back().m_Depth == depth && ++lists.back().m_Commas >= kMostForExpressions)
                return ChunkId(chunkName) + ":" + std::to_string(lists.back().m_Line) + ": a generic 'for' takes at most " +
                       std::to_string(kMostForExpressions) + " expressions after 'in'";
        } else if (token.Is(CToken::NAME, "do")) {
            if (!lists.empty() && lists.back().m_Depth == depth)
                lists.pop_back();
            ++depth;
        } else if (token.Is(CToken::SYMBOL, "(") || token.Is(CToken::SYMBOL, "[") || token.Is(CToken::SYMBOL, "{") ||
                   token.Is(CToken::NAME, "function") || token.Is(CToken::NAME, "if") ||
                   token.Is(CToken::NAME, "repeat")) {
            ++depth;
        } else if (token.Is(CToken::SYMBOL, ")") || token.Is(CToken::SYMBOL, "]") || token.Is(CToken::SYMBOL, "}") ||
                   token.Is(CToken::NAME, "end") || token.Is(CToken::NAME, "until")) {
            --depth;
            // Closed past where a list began: the text does not compile.
            while (!lists.empty() && lists.back().m_Depth > depth)
                lists.pop_back();
        }
    }
    return std::string();
}

} // namespace sandbox
} // namespace sds
