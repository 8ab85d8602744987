#pragma once
// Calculator of plain arithmetic texts: decimal numbers, + - * /, brackets and
// a sign directly in front of a number. It knows no symbols: callers replace
// their symbols by numbers first. The answer is a text, "ERR" when the text is
// no valid expression, so that callers test for failure without handling.
#include <QString>
#include <QStringView>

class ClsKeisan {
public:
    // Evaluates the text and sets Get_Kaitou.
    void start(QStringView S_Siki);
    // The value of the last start as text (at most 15 significant digits),
    // "ERR" for a text that cannot be evaluated, empty for an empty text.
    const QString& Get_Kaitou() const { return kaitou_; }

private:
    enum class Tok { End, Number, Plus, Minus, Times, Divide, Open, Close };

    void NextToken();
    double Expr();
    double Term();
    double Factor();
    double Number();

    QStringView text_;
    qsizetype pos_ = 0;      // characters read so far
    Tok tok_ = Tok::End;
    QStringView number_;     // the digits and points of a number token
    bool error_ = false;
    int depth_ = 0;
    QString kaitou_;
};
