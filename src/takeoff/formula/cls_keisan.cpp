/*
 * Evaluates a plain arithmetic text in one pass from left to right. start drives the loop:
 * NextToken cuts the text into tokens, and Expr, Term, Factor and Number call each other by
 * operator precedence, each leaving tok_ on the first token it did not use. error_ is shared by
 * all of them and stays set until the next start, so a failure anywhere ends as "ERR".
 */
#include "takeoff/formula/cls_keisan.h"

#include "platform/value.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Brackets deeper than any text the callers build; deeper texts answer "ERR"
// instead of exhausting the stack.
constexpr int kMaxDepth = 2000;

bool isNumChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

} // namespace

void ClsKeisan::start(QStringView S_Siki)
{
    text_ = S_Siki;
    pos_ = 0;
    error_ = false;
    depth_ = 0;
    double x = 0;
    for (;;) {
        NextToken();
        // This also catches an error raised inside Expr, because NextToken returns at once while
        // error_ is set.
        if (error_) {
            kaitou_ = QStringLiteral("ERR");
            return;
        }
        if (tok_ == Tok::End) {
            kaitou_ = (S_Siki.isEmpty() && x == 0) ? QString() : platform::Value::doubleText(x);
            return;
        }
        // A token the expression leaves over (a surplus ")") is skipped by
        // the next read, and the following expression replaces x.
        x = Expr();
    }
}

void ClsKeisan::NextToken()
{
    if (error_)
        return;
    if (pos_ >= text_.size()) {
        tok_ = Tok::End;
        return;
    }
    const char16_t c = text_[pos_].unicode();
    if (isNumChar(c)) {
        const qsizetype from = pos_;
        // Takes digits and points as they come, so "1.2.3" is one token; Number refuses it
        // afterwards.
        while (pos_ < text_.size() && isNumChar(text_[pos_].unicode()))
            ++pos_;
        number_ = text_.sliced(from, pos_ - from);
        tok_ = Tok::Number;
        return;
    }
    ++pos_;
    switch (c) {
    case u'(': tok_ = Tok::Open; break;
    case u')': tok_ = Tok::Close; break;
    case u'+': tok_ = Tok::Plus; break;
    case u'-': tok_ = Tok::Minus; break;
    case u'*': tok_ = Tok::Times; break;
    case u'/': tok_ = Tok::Divide; break;
    default: error_ = true; break;
    }
}

double ClsKeisan::Expr()
{
    if (error_)
        return 0;
    double v = Term();
    while (!error_ && (tok_ == Tok::Plus || tok_ == Tok::Minus)) {
        const bool minus = tok_ == Tok::Minus;
        NextToken();
        const double r = Term();
        // Working from the left makes "10-3-2" give 5. A result too large for a double becomes an
        // error, not a text.
        v = minus ? v - r : v + r;
        if (!std::isfinite(v))
            error_ = true;
    }
    return v;
}

double ClsKeisan::Term()
{
    if (error_)
        return 0;
    double v = Factor();
    while (!error_ && (tok_ == Tok::Times || tok_ == Tok::Divide)) {
        const bool divide = tok_ == Tok::Divide;
        NextToken();
        const double r = Factor();
        if (error_)
            return 0;
        if (divide) {
            // Division by zero is tested before dividing, so it answers "ERR".
            if (r == 0) {
                error_ = true;
                return 0;
            }
            v /= r;
        } else {
            v *= r;
        }
        if (!std::isfinite(v)) {
            error_ = true;
            return 0;
        }
    }
    return v;
}

double ClsKeisan::Factor()
{
    if (error_)
        return 0;
    // A sign is left to Number, which wants a digit token behind it. So "2*-3" gives -6, but
    // "-(3)" is an error.
    if (tok_ != Tok::Open)
        return Number();
    if (++depth_ > kMaxDepth) {
        error_ = true;
        return 0;
    }
    NextToken();
    const double v = Expr();
    // The early returns skip this step, which does no harm because error_ already ends the
    // evaluation and start resets depth_.
    --depth_;
    if (error_)
        return 0;
    if (tok_ != Tok::Close) {
        error_ = true;
        return 0;
    }
    NextToken();
    return v;
}

double ClsKeisan::Number()
{
    if (error_)
        return 0;
    bool minus = false;
    if (tok_ == Tok::Plus || tok_ == Tok::Minus) {
        minus = tok_ == Tok::Minus;
        NextToken();
        if (error_)
            return 0;
    }
    // A numeric token: digits with at most one point.
    if (tok_ != Tok::Number || number_.count(u'.') > 1 || number_.count(u'.') == number_.size()) {
        error_ = true;
        return 0;
    }
    const std::string t = number_.toString().toStdString();
    const double v = std::strtod(t.c_str(), nullptr);
    // A run of several hundred digits overflows to infinity in strtod and is refused here.
    if (!std::isfinite(v)) {
        error_ = true;
        return 0;
    }
    NextToken();
    return minus ? -v : v;
}
