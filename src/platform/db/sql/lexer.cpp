/*
 * Cuts a statement into tokens in one pass from left to right, dropping blanks and comments and
 * closing the list with an End token. Quoted text and quoted names lose their quotes here, so
 * later code tells them from bare words by kind, not by spelling. Each token keeps its offset in
 * the statement, and syntaxError turns such an offset into the message of the Error it throws.
 * Keywords get no kind of their own; the parser tests a bare name when it expects one.
 */
#include "platform/db/sql/lexer.h"

#include "platform/error.h"

namespace platform::db::sql {

// Only a-z is folded, so the spelling passed in must be in capitals. Both strings have to end
// together: "FROMX" matches four letters of "FROM" and still fails. A quoted name never matches,
// which lets [ORDER] serve as a name.
bool Token::isKeyword(const char* upperAscii) const
{
    if (kind != Name)
        return false;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n && upperAscii[i]; ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        if (c != static_cast<unsigned char>(upperAscii[i]))
            return false;
    }
    return i == n && !upperAscii[i];
}

bool Token::isOp(const char* op) const
{
    // The kind is tested too, so a text literal '(' is not taken for a bracket.
    return kind == Op && text == QLatin1String(op);
}

void syntaxError(QStringView sql, int pos, const QString& what)
{
    QString near = sql.mid(pos, 24).toString().simplified();
    if (pos + 24 < sql.size())
        near += QStringLiteral("…");
    // The message counts characters from 1. Both texts go into one arg() call because the quoted
    // piece of the statement may itself contain something like %3, which a later arg() would
    // replace.
    QString msg = pos >= sql.size()
        ? QStringLiteral("SQL文の末尾: %1").arg(what)
        : QStringLiteral("SQL文の %1 文字目「%2」: %3").arg(pos + 1).arg(near, what);
    throw Error(err::ErrorsInCommand, msg, QStringLiteral("SQL"));
}

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' || c == 0x3000;
}

bool isNameStart(char16_t c)
{
    // Everything from 0x80 up except the ideographic space starts a name, so Japanese names need
    // no brackets.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'#' || c == u'@'
        || (c >= 0x80 && c != 0x3000);
}

bool isNamePart(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::vector<Token> tokenize(QStringView sql)
{
    std::vector<Token> out;
    out.reserve(static_cast<size_t>(sql.size() / 4 + 4));
    const qsizetype n = sql.size();
    const QChar* s = sql.data();
    qsizetype i = 0;
    // Reading past the end gives 0, which matches none of the characters tested below, so
    // look-ahead needs no bounds check.
    auto at = [&](qsizetype k) -> char16_t { return k < n ? s[k].unicode() : char16_t(0); };

    while (i < n) {
        const char16_t c = s[i].unicode();
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == u'-' && at(i + 1) == u'-') {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype start = i;
            int depth = 0;
            while (i < n) {
                if (s[i] == QLatin1Char('/') && at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == QLatin1Char('*') && at(i + 1) == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            if (depth != 0)
                syntaxError(sql, static_cast<int>(start), QStringLiteral("コメント /* が閉じられていません"));
            continue;
        }

        Token t;
        t.pos = static_cast<int>(i);
        // Tested before names, otherwise the N of N'..' would become a name of its own.
        if (c == u'\'' || ((c == u'N' || c == u'n') && at(i + 1) == u'\'')) {
            t.kind = Token::String;
            if (c != u'\'') {
                t.national = true;
                ++i;
            }
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(sql, t.pos, QStringLiteral("文字列の引用符 ' が閉じられていません"));
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one character and the text goes on: 'it''s'
                    // yields it's.
                    if (at(i + 1) == u'\'') {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? QLatin1Char(']') : QLatin1Char('"');
            t.kind = Token::QuotedName;
            ++i;
            for (;;) {
                if (i >= n)
                    syntaxError(sql, t.pos, QStringLiteral("名前の %1 が閉じられていません").arg(QChar(c)));
                if (s[i] == close) {
                    if (at(i + 1) == close.unicode()) { // ]] or "" inside the name
                        t.text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
            if (t.text.isEmpty())
                syntaxError(sql, t.pos, QStringLiteral("空の名前は使えません"));
        } else if (isDigit(c) || (c == u'.' && isDigit(at(i + 1)))) {
            t.kind = Token::Number;
            const qsizetype start = i;
            while (isDigit(at(i)))
                ++i;
            if (at(i) == u'.') {
                t.isDecimal = true;
                ++i;
                while (isDigit(at(i)))
                    ++i;
            }
            // The exponent is taken only when a digit follows, directly or after a sign. In "1e"
            // the letter is left over and the next check rejects it.
            if ((at(i) == u'e' || at(i) == u'E')
                && (isDigit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                t.isDecimal = true;
                i += 2;
                while (isDigit(at(i)))
                    ++i;
            }
            if (isNameStart(at(i)))
                syntaxError(sql, t.pos, QStringLiteral("数値の後に名前が続いています"));
            t.text = sql.mid(start, i - start).toString();
        } else if (isNameStart(c)) {
            t.kind = Token::Name;
            const qsizetype start = i;
            while (i < n && isNamePart(s[i].unicode()))
                ++i;
            t.text = sql.mid(start, i - start).toString();
        } else if (c == u'?') {
            t.kind = Token::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            t.kind = Token::Op;
            const char16_t d = at(i + 1);
            // Pairs are tried first, or "<=" would be split into two operators. A lone "!" or "|"
            // is refused below.
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') || (c == u'!' && d == u'=')
                || (c == u'|' && d == u'|')) {
                t.text = sql.mid(i, 2).toString();
                i += 2;
            } else if (QStringView(u"=<>+-*/%(),.;").contains(QChar(c))) {
                t.text = QString(QChar(c));
                ++i;
            } else {
                syntaxError(sql, t.pos, QStringLiteral("使えない文字「%1」があります").arg(QChar(c)));
            }
        }
        out.push_back(std::move(t));
    }
    // End lies at the length of the statement, which syntaxError reports as the end of the text.
    Token end;
    end.kind = Token::End;
    end.pos = static_cast<int>(n);
    out.push_back(end);
    return out;
}

} // namespace platform::db::sql
