#include "calc/run/older_procedures.h"

#include "app/register.h"
#include "app/workfile.h"
#include "calc/run/presteps.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/value_text.h"
#include "worktransfer/jobs.h"

#include <QFileInfo>
#include <QHash>

using platform::Value;
using platform::db::Connection;

namespace {
using platform::fieldtext::text;
} // namespace

namespace maesyori {

QString Space_ZeroFill(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c == u' ')
            c = u'0';
    return out == u"000" ? QStringLiteral("   ") : out;
}

} // namespace maesyori

namespace Frm_SaimokuSet {

QString Sai_RTrimZen(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    QString out = text.left(n).toString();
    out.replace(QChar(0x3000), QStringLiteral("  "));
    return out;
}

} // namespace Frm_SaimokuSet

namespace KMOKU_HENKAN {

namespace {

struct Columns {
    const char16_t* table;
    std::initializer_list<const char16_t*> columns;
};

const Columns kColumns[] = {
    {u"O_建物科目A2", {u"科目ｺｰﾄﾞ"}},
    {u"O_仕上ﾘｽﾄB1", {u"仕上名称ｺｰﾄﾞ科目", u"振替科目", u"規格名称ｺｰﾄﾞ分類"}},
    {u"O_建具拾C1", {u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"材料振替科目", u"名称科目", u"規格分類"}},
    {u"O_木材拾E9", {u"木材振替科目", u"木材名称ｺｰﾄﾞ科目", u"木材規格ｺｰﾄﾞ科目", u"塗装振替科目", u"塗装名称ｺｰﾄﾞ科目",
                     u"塗装規格ｺｰﾄﾞ分類"}},
};

} // namespace

QString Henkan_Main(const QString& workFile, const QString& symbolFile)
{
    const QString symbols =
        symbolFile.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_科目記号.Q80") : symbolFile;
    QHash<QString, QString> codes; // symbol -> cost-item code
    std::unique_ptr<Connection> work;
    try {
        if (!QFileInfo::exists(symbols) || !QFileInfo::exists(workFile))
            throw platform::Error(platform::err::CannotOpen, workFile);
        {
            auto db = Connection::open(kyotu::JetSettings(symbols));
            for (auto rs = db->query(QStringLiteral("SELECT 科目記号, 科目コード FROM 科目記号")); !rs->eof(); rs->moveNext()) {
                const QString sym = text(rs->value(0));
                if (!sym.isEmpty() && !codes.contains(sym))
                    codes.insert(sym, text(rs->value(1)));
            }
        }
        work = Connection::open(kyotu::JetSettings(workFile));
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("データベースを開くことができません。"), platform::mb::Exclamation, QStringLiteral("確認"));
        return QStringLiteral("NG");
    }
    if (codes.isEmpty())
        return QStringLiteral("NG");
    try {
        work->beginWriteTrans();
        for (const Columns& t : kColumns) {
            const QString table = QString::fromUtf16(t.table);
            for (const char16_t* c : t.columns) {
                const QString column = QString::fromUtf16(c);
                QStringList values;
                for (auto rs = work->query(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + table +
                                           QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL"));
                     !rs->eof(); rs->moveNext())
                    values << text(rs->value(0));
                for (const QString& v : values) {
                    if (v.isEmpty() || v.front() == u' ' || v.front().isDigit())
                        continue;
                    const auto code = codes.constFind(v.left(1));
                    if (code == codes.constEnd())
                        continue;
                    work->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                                      QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"),
                                  {Value(*code), Value(v)});
                }
            }
        }
        work->commitTrans();
    } catch (const platform::Error&) {
        if (work->inTransaction())
            work->rollbackTrans();
        platform::msgBox(QStringLiteral("テーブルを開くことができません。"), platform::mb::Exclamation, QStringLiteral("確認"));
        return QStringLiteral("NG");
    }
    return QStringLiteral("OK");
}

} // namespace KMOKU_HENKAN

namespace Calculate {

void OutputOrder_Set(const QString& file)
{
    auto db = Connection::open(kyotu::JetSettings(file));
    QHash<QString, QString> order; // part|finish -> 出力順ＮＯ
    for (auto rs = db->query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1"));
         !rs->eof(); rs->moveNext()) {
        const QString key = text(rs->value(0)) + QChar(0x1f) + text(rs->value(1));
        if (order.contains(key))
            continue;
        const QString v = text(rs->value(2)).trimmed();
        bool ok = false;
        const long long n = v.toLongLong(&ok);
        order.insert(key, v.isEmpty() ? QStringLiteral("0000100000")
                          : ok        ? QString::number(n).rightJustified(10, u'0')
                                      : v.rightJustified(10, u'0'));
    }
    db->beginWriteTrans();
    try {
        for (auto it = order.cbegin(); it != order.cend(); ++it) {
            const QStringList k = it.key().split(QChar(0x1f));
            db->execute(QStringLiteral("UPDATE C_仕上拾D9 SET 出力順ＮＯ = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?"),
                        {Value(it.value()), Value(k.value(0)), Value(k.value(1))});
        }
        db->commitTrans();
    } catch (...) {
        db->rollbackTrans();
        throw;
    }
}

void VersionEdit_Write(Connection& project, const QDateTime& now)
{
    if (project.scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt() == 0)
        kyotu::Version_WriteOutcome(project, kyotu::OutcomeUnset, now);
    else
        project.execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 99"));
}

void D1D9Key_Create(Connection& project, calc::RunProgress& progress)
{
    project.beginWriteTrans();
    try {
        calc::D1D9_KeyRenum(project, progress);
        project.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部位別集計編集ﾌﾗｸﾞ1 = ' ', 部位別集計編集ﾌﾗｸﾞ2 = ' ', "
                                       "部位別集計編集キー１ = 0"));
        project.commitTrans();
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

} // namespace Calculate
