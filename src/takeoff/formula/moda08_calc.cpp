/*
 * Splits the text into operators and operands, puts a fitting's value in place of each symbol,
 * works off the brackets from the innermost outward and evaluates what is left. All steps rewrite
 * one token list, in which a finished bracket shrinks to a single operand. A failure at any step
 * ends the evaluation with kFailed, and because the result is set to 0 at the start it is still 0
 * then.
 */
#include "takeoff/formula/moda08_calc.h"

#include "common/rounding.h"
#include "platform/value.h"

#include <QList>
#include <QString>
#include <cmath>
#include <optional>

using platform::Value;

namespace modA08Calc {

namespace {

bool isOperatorChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'+' || u == u'-' || u == u'*' || u == u'/' || u == u'(' || u == u')';
}

// The length test keeps a negative intermediate result such as "-3" an operand, although it starts
// with an operator character.
bool isOperator(const QString& t) { return t.size() == 1 && isOperatorChar(t[0]); }
bool is(const QString& t, char16_t op) { return t.size() == 1 && t[0].unicode() == op; }

// A token read as a number, as the variant conversion reads it (blanks
// around it tolerated).
std::optional<double> operandNumber(const QString& t)
{
    if (isOperator(t))
        return std::nullopt;
    try {
        const double d = Value(t).toDouble();
        if (std::isfinite(d))
            return d;
    } catch (const platform::Error&) {
    }
    return std::nullopt;
}

// Intermediate results live in the token list as the text of a double.
std::optional<QString> store(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    return Value::doubleText(d);
}

// Multiplication and division, then addition and subtraction, left to right.
std::optional<QString> evaluateRange(const QList<QString>& tokens)
{
    // "-2+3*4" enters as - 2 + 3 * 4. This pass folds each product into the operand before it and
    // leaves - 2 + 12; the second pass starts with -2 and adds 12, giving 10.
    QList<QString> products;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (!is(t, u'*') && !is(t, u'/')) {
            products.append(t);
            continue;
        }
        if (products.isEmpty() || i + 1 >= tokens.size())
            return std::nullopt;
        const auto a = operandNumber(products.last());
        const auto b = operandNumber(tokens[i + 1]);
        if (!a || !b || (is(t, u'/') && *b == 0))
            return std::nullopt;
        const auto r = store(is(t, u'*') ? *a * *b : *a / *b);
        if (!r)
            return std::nullopt;
        products.last() = *r;
        ++i;
    }
    if (products.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    double sign = 1;
    // A sign is accepted only at the start of a range. "2*-3" therefore fails, since "*" finds "-"
    // as its right operand, while "2*(-3)" works because the bracket has become the one token "-3"
    // by then.
    if (is(products[0], u'+') || is(products[0], u'-')) {
        sign = is(products[0], u'-') ? -1 : 1;
        i = 1;
    }
    if (i >= products.size())
        return std::nullopt;
    auto first = operandNumber(products[i]);
    if (!first)
        return std::nullopt;
    auto acc = store(sign * *first);
    for (++i; acc && i < products.size(); i += 2) {
        const bool plus = is(products[i], u'+');
        if ((!plus && !is(products[i], u'-')) || i + 1 >= products.size())
            return std::nullopt;
        const auto a = operandNumber(*acc);
        const auto b = operandNumber(products[i + 1]);
        if (!a || !b)
            return std::nullopt;
        acc = store(plus ? *a + *b : *a - *b);
    }
    return acc;
}

} // namespace

int A08_SikiCal(QStringView text, double& result, const FittingSource& source)
{
    result = 0;
    QList<QString> tokens;
    for (QChar c : text) {
        if (isOperatorChar(c) || tokens.isEmpty() || isOperator(tokens.last()))
            tokens.append(QString(c));
        else
            tokens.last().append(c);
    }

    for (QString& t : tokens) {
        // The first character decides: a token starting with a letter is looked up whole, digits
        // and suffix included; other tokens are left for the number conversion. Without a resolver
        // the default value 0 goes in.
        if (t.isEmpty() || !D9_Cal::IsEiji(t[0].unicode()))
            continue;
        D9_Cal::Resolver::FittingValue fv;
        if (source.resolver) {
            D9_Cal::Resolver::FittingQuery q;
            q.roomKey = source.roomKey;
            q.symbol = t;
            q.partOrUnit = source.partCode;
            q.mode = 0;
            q.kind = source.roomTable;
            if (!source.resolver->fitting(q, fv))
                return kFailed;
        }
        const auto v = store(fv.value);
        if (!v)
            return kFailed;
        t = *v;
    }

    // The last "(" has no other "(" after it, so the next ")" must be its partner. In
    // "2*(3+(4-1))" the bracket 4-1 becomes 3, then 3+3 becomes 6, and 2*6 is left for the
    // evaluation below.
    for (;;) {
        qsizetype open = -1;
        for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
            if (is(tokens[i], u'(')) {
                open = i;
                break;
            }
        }
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < tokens.size() && !is(tokens[close], u')'))
            ++close;
        if (close >= tokens.size())
            return kFailed;
        const auto inner = evaluateRange(tokens.mid(open + 1, close - open - 1));
        if (!inner)
            return kFailed;
        tokens.remove(open, close - open + 1);
        tokens.insert(open, *inner);
    }

    // A ")" without a partner is still in the list here and makes this evaluation fail, as it is
    // neither a number nor a plus or minus.
    const auto all = evaluateRange(tokens);
    if (!all)
        return kFailed;
    const auto v = operandNumber(*all);
    // Rounding works in fixed point; a value beyond it cannot be rounded.
    if (!v || !(std::fabs(*v) < 9.2e12))
        return kFailed;
    result = kyotu::RoundCur(Value(*v), 2, kyotu::RoundMode::HalfUp).toDouble();
    return kOk;
}

} // namespace modA08Calc
