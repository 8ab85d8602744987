#include "masters/pickers/mst_sansyo.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"

#include <algorithm>
#include <cstdlib>

namespace MstSansyo {

namespace {

using meisho::NameTable;

std::optional<int> codeValue(const QString& code)
{
    bool ok = false;
    const int v = code.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

bool HasEditRight(const QString& kengen) { return kyotu::SjisMidB(kengen, 3, 1) == QStringLiteral("1"); }

QString NoRightMessage(const QString& login)
{
    return QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢") + login + QStringLiteral("｣はﾏｽﾀｰを編集する権限がありません。");
}

bool MstEditLock(app::AppState& s, int pickKind, const QString& db)
{
    if (mdlChgSQL::HaitaChkOther(s, app::LockKind::MeishoMst, db) == app::LockResult::Busy)
        return true;
    return mdlChgSQL::LockGroupTake(s, mdlChgSQL::LockGroup::NameMaster, pickKind, db) == app::LockResult::Busy;
}

void MstEditUnlock(app::AppState& s, int pickKind, const QString& db)
{
    mdlChgSQL::LockGroupRelease(s, mdlChgSQL::LockGroup::NameMaster, pickKind, db);
}

QString OwnerShumoku(platform::db::Connection& master, const QString& kamoku)
{
    auto rs = master.query(QStringLiteral("SELECT 分類1 FROM %1 WHERE 分類2 = ? ORDER BY 分類1")
                               .arg(meisho::tableName(meisho::NameTable::Kamoku)),
                           {platform::Value(kamoku)});
    return rs->eof() || rs->value(0).isNull() ? QString() : rs->value(0).toText();
}

QString RightCode(const QString& text, int width) { return (QStringLiteral("   ") + text).right(width); }

std::optional<int> KubunCodeChk(const std::vector<EditRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].code.trimmed().isEmpty())
            continue;
        const auto v = codeValue(rows[i].code);
        if (!v || *v < 11 || *v > 999)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::optional<int> NgkbnCodeChk(std::vector<EditRow>& rows)
{
    for (size_t i = rows.size(); i-- > 0;)
        if (rows[i].code.trimmed().isEmpty() && rows[i].name.trimmed().isEmpty())
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto v = codeValue(rows[i].code);
        if (!v || !((*v >= 1 && *v <= 3) || (*v >= 11 && *v <= 999)))
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

std::optional<int> Mst_SpdSave(platform::db::Connection& master, int pickKind, const std::vector<EditRow>& rows,
                               const QString& code1, const QString& code2, QString* error)
{
    const bool combined = pickKind == meisho::kPickKindNaigaiKubun;
    const auto single = meisho::fromPickKind(pickKind);
    if (!combined && !single)
        return 0;
    const NameTable table = combined ? NameTable::Kubun : *single;
    const bool naigaiRows = combined || table == NameTable::Naigai;
    const QString insert = QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)");
    auto nameOf = [](const QString& n) {
        const QString r = pickers::TrimEnd(n);
        return r.trimmed().isEmpty() ? QStringLiteral(" ") : r;
    };
    int row = 0;
    master.beginWriteTrans();
    try {
        if (combined) {
            master.execute(QStringLiteral("DELETE FROM %1").arg(meisho::tableName(meisho::NameTable::Naigai)));
            master.execute(QStringLiteral("DELETE FROM %1").arg(meisho::tableName(meisho::NameTable::Kubun)));
        } else if (table == NameTable::Kamoku) {
            master.execute(
                QStringLiteral("DELETE FROM %1 WHERE 分類1 = ?").arg(meisho::tableName(meisho::NameTable::Kamoku)),
                {platform::Value(code1)});
        } else if (table == NameTable::Zairyo || table == NameTable::Tekiyo) {
            master.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(meisho::tableName(table)),
                           {platform::Value(code1), platform::Value(code2)});
        } else {
            master.execute(QStringLiteral("DELETE FROM %1").arg(meisho::tableName(table)));
        }
        size_t start = 0;
        if (naigaiRows) {
            for (int i = 0; i < 3; ++i) {
                row = i + 1;
                const QString name = static_cast<size_t>(i) < rows.size() ? rows[size_t(i)].name : QString();
                master.execute(insert.arg(meisho::tableName(meisho::NameTable::Naigai)),
                               {platform::Value(QStringLiteral("A")), platform::Value(code1),
                                platform::Value(QStringLiteral("000")),
                                platform::Value(QStringLiteral("00") + QString::number(i + 1)),
                                platform::Value(nameOf(name))});
            }
            start = 3;
        }
        const meisho::NameTableInfo& info = meisho::info(table);
        for (size_t i = start; i < rows.size(); ++i) {
            const auto code = meisho::formCode(rows[i].code, info.codeWidth);
            if (!code)
                continue;
            row = static_cast<int>(i) + 1;
            QString b1 = code1, b2 = QStringLiteral("000"), b3 = QStringLiteral("000");
            switch (table) {
            case NameTable::Shumoku: b1 = *code; break;
            case NameTable::Kamoku: b2 = *code; break;
            case NameTable::Zairyo:
            case NameTable::Tekiyo:
                b2 = code2;
                b3 = *code;
                break;
            default: b3 = *code; break;
            }
            master.execute(insert.arg(meisho::tableName(table)),
                           {platform::Value(QString(QChar(info.codeClass))), platform::Value(b1), platform::Value(b2),
                            platform::Value(b3), platform::Value(nameOf(rows[i].name))});
        }
        master.commitTrans();
        return std::nullopt;
    } catch (const platform::Error& e) {
        master.rollbackTrans();
        if (error)
            *error = e.description();
        return row;
    }
}

QString DuplicateMessage(int row)
{
    return QString::number(row) + QStringLiteral("行目 ｺｰﾄﾞが重複しています。入力し直してください。");
}

void Mst_SpdInsertCopy(platform::GridModel& grid, int count, const Module2::CopyState& copy)
{
    if (count <= 0)
        return;
    const int at = std::max(1, grid.activeRow());
    grid.setMaxRows(grid.maxRows() + count);
    grid.insertRows(at, count);
    grid.setSelection(platform::CellRange(1, at, 2, at + count - 1));
    Module2::Spd_Paste(grid, copy);
}

void Mst_SpdDeleteRows(platform::GridModel& grid)
{
    const platform::CellRange sel = grid.selection();
    int r1 = sel.allRows() ? 1 : sel.row1, r2 = sel.allRows() ? grid.maxRows() : sel.row2;
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 < 1 || r1 > grid.maxRows())
        return;
    r2 = std::min(r2, grid.maxRows());
    grid.deleteRows(r1, r2 - r1 + 1);
}

int CopyRowCount(const platform::GridModel& grid)
{
    const platform::CellRange sel = grid.selection();
    if (sel.allColumns() || sel.col1 == sel.col2)
        return 0;
    return std::abs(sel.row2 - sel.row1) + 1;
}

std::vector<pickers::ListRow> SpdToList(const std::vector<EditRow>& rows, int width)
{
    std::vector<pickers::ListRow> out;
    for (const EditRow& r : rows) {
        if (r.code.size() < width || r.code.at(width - 1).isSpace())
            continue;
        pickers::ListRow l;
        for (int i = 0; i < width; ++i)
            l << QString(r.code.at(i));
        l << r.name;
        out.push_back(l);
    }
    return out;
}

} // namespace MstSansyo
