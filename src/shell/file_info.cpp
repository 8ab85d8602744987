/*
 * Turns the single row of the project's version table into display texts and shows them in a small
 * modal dialog. Display is the entry and blocks until the user closes the window. The dialog's
 * constructor builds all labels first and then fills them from ReadFileInfo, so a database error
 * still leaves a usable window with blank values.
 */
#include "shell/file_info.h"

#include "common/ui/window_helpers.h"
#include "platform/error.h"
#include "shell/table_copy.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace shell {

using platform::Value;

QString CalcStateText(const Value& flag)
{
    if (flag.isNull() || flag.isEmpty())
        return {};
    long long v = 0;
    // A flag that cannot be read as a number is handled like one without a text, so it does not
    // cost the dialog its other three lines.
    try {
        v = flag.toInt();
    } catch (const platform::Error&) {
        return {};
    }
    switch (v) {
    case 0: return QStringLiteral("未計算");
    case 1: return QStringLiteral("計算集計が終了しています。");
    case 3: return QStringLiteral("エラーリストがあります。");
    case 4: return QStringLiteral("計算時キャンセル。");
    case 5: return QStringLiteral("エラーリストはありません。");
    case 6: return QStringLiteral("ワーニングがあります。");
    case 7: return QStringLiteral("チェック時キャンセル。");
    case 10: return QStringLiteral("計算式チェックなし集計が終了しています。");
    default: return {};
    }
}

namespace {

// Pads a numeric revision to four digits: 8, 0 and 12 give "8.0.0012". A revision that is not a
// number stays as it is, and a longer number is not cut.
QString versionText(const Value& major, const Value& minor, const Value& revision)
{
    QString rev = revision.toDisplayText();
    bool ok = false;
    const long long n = rev.trimmed().toLongLong(&ok);
    if (ok)
        rev = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return major.toDisplayText() + QLatin1Char('.') + minor.toDisplayText() + QLatin1Char('.') + rev;
}

} // namespace

FileInfoTexts ReadFileInfo(platform::db::Connection& c)
{
    FileInfoTexts t;
    auto rs = c.query(QStringLiteral("SELECT TOP 1 チェック計算フラグ, 計算終了年, 計算終了月, 計算終了日, 計算終了時, 計算終了分, "
                                     "作成メジャー, 作成マイナ, 作成リビジョン, 運用メジャー, 運用マイナ, 運用リビジョン FROM バージョン"));
    if (rs->eof()) {
        t.state = QStringLiteral("バージョンテーブル不正");
        return t;
    }
    // The indexes follow the column order of the SELECT above, so a column added there must go at
    // the end or shift them all.
    auto text = [&](int i) { return rs->value(i).toDisplayText(); };
    t.state = CalcStateText(rs->value(0));
    // The parts are joined without padding: 2024, 3, 5, 9 and 7 give "2024/3/5  9:7".
    t.end = text(1) + QLatin1Char('/') + text(2) + QLatin1Char('/') + text(3) + QStringLiteral("  ") + text(4) +
            QLatin1Char(':') + text(5);
    t.created = versionText(rs->value(6), rs->value(7), rs->value(8));
    t.used = versionText(rs->value(9), rs->value(10), rs->value(11));
    return t;
}

} // namespace shell

Frm_FileInfomation::Frm_FileInfomation(platform::db::Connection& c, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_FileInfomation"));
    setWindowTitle(QStringLiteral("ファイル情報"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    const QStringList captions{QStringLiteral("計算処理の状態"), QStringLiteral("計算処理の終了時刻"),
                               QStringLiteral("新規作成時の製品バージョン"), QStringLiteral("計算実行時の製品バージョン")};
    // Pointers to the label members in the order of the captions, so that grid row i fills the
    // member that belongs to it. The two lists must be changed together.
    QLabel** values[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(captions[i], this), i, 0);
        *values[i] = new QLabel(this);
        g->addWidget(*values[i], i, 1);
    }
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    g->addWidget(Command1, 4, 1, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    try {
        const shell::FileInfoTexts t = shell::ReadFileInfo(c);
        Label5->setText(t.state);
        Label6->setText(t.end);
        Label7->setText(t.created);
        Label8->setText(t.used);
    } catch (const platform::Error& e) {
        shellcopy::showDbError(e);
    }
    func::CenterForm(this, {});
}

void Frm_FileInfomation::Display(platform::db::Connection& c, QWidget* parent)
{
    Frm_FileInfomation f(c, parent);
    f.exec();
}
