/*
 * Turns the ordered outline rows into a tree held twice: as table `科目鑑` and as the list ctx.nodes.
 * Blank level columns inherit from the rows before, so rows are read in sequence, and leaves are
 * marked in a second pass once the whole list exists. Names come from ctx.names, through the
 * element set for each level. GetSyumokuCode searches ctx.nodes, so it finds nothing until a build
 * has filled the list.
 */
#include "summaries/kamoku_index.h"

#include "common/sjis_text.h"

#include <QSet>

namespace MKamokuV4 {

using platform::Value;
using summaries::KamokuNode;

namespace {

QString levelColumn(int level)
{
    return QStringLiteral("集計ｺｰﾄﾞ%1").arg(level);
}

// The key of a node row: level and the six codes.
QString nodeKey(int level, const std::array<QString, 6>& codes)
{
    QString k = QString::number(level);
    // The separator keeps neighbouring codes apart: without it "1","23" and "12","3" would give
    // the same key.
    for (const QString& c : codes)
        k += u'\x1f' + c;
    return k;
}

} // namespace

std::vector<meisho::NameTable> nodeNameTables()
{
    // These are the tables GetNodeName reads; a table added there belongs in this list too.
    return {meisho::NameTable::Shumoku, meisho::NameTable::Kamoku, meisho::NameTable::Shukei, meisho::NameTable::Naigai,
            meisho::NameTable::Kubun};
}

QString GetNodeName(const RunContext& ctx, int level, const QString& code)
{
    if (level < 1 || level > 6)
        return {};
    const QString& e = ctx.opt.elements[static_cast<size_t>(level - 1)];
    const QString c3 = kyotu::PadZeroLB(code, 3);
    // This table is keyed by two characters, the others by three, hence the separate padding.
    if (e == u"1")
        return ctx.names.name(meisho::NameTable::Shumoku, kyotu::PadZeroLB(code, 2));
    if (e == u"3")
        return ctx.names.name(meisho::NameTable::Kamoku, c3);
    if (e == u"5")
        return ctx.names.name(meisho::NameTable::Shukei, c3);
    if (e == u"A")
        return ctx.names.name(meisho::NameTable::Naigai, c3);
    if (e == u"B")
        return ctx.names.name(meisho::NameTable::Kubun, c3);
    if (e == u"AB") {
        // For "AB" the first table wins, and the second is asked only when that name is blank.
        const QString n = ctx.names.name(meisho::NameTable::Naigai, c3);
        return n.trimmed().isEmpty() ? ctx.names.name(meisho::NameTable::Kubun, c3) : n;
    }
    return {};
}

void KamokuKan_Write(Connection& db, RunContext& ctx)
{
    db.execute(QStringLiteral("DELETE FROM 科目鑑"));
    // Entry 0 is a placeholder: real nodes start at index 1, and every loop over the list relies
    // on that.
    ctx.nodes.assign(1, KamokuNode{});

    // Columns 0 to 5 are read below as the level codes, 6 and 7 as the two flags. The sort matters
    // because a blank code takes its value from earlier rows.
    const platform::db::RowArray rows = summaries::allRows(db, QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, "
                                      "内外集計, 仕上区分集計 FROM O_概要３ ORDER BY 連番"));

    std::array<QString, 6> buf;
    buf.fill(QStringLiteral("000"));
    long long order = 0;
    std::array<int, 6> levelOrder{};
    int flagNaigai = 0, flagSiage = 0;
    QSet<QString> written;
    struct Insert {
        int level;
        std::array<QString, 6> codes;
        int naigai, siage;
        QString name;
        long long order;
        int levelOrder;
    };
    // Rows are collected first and written at the end, since whether a node is a leaf depends on
    // later rows.
    std::vector<Insert> inserts;

    for (int r = 0; r < rows.rowCount; ++r) {
        std::array<QString, 6> cols;
        for (int k = 0; k < 6; ++k)
            cols[static_cast<size_t>(k)] = rows.at(k, r).toDisplayText().trimmed();
        for (int k = 1; k <= 6; ++k) {
            const QString& code = cols[static_cast<size_t>(k - 1)];
            if (code.isEmpty())
                continue;
            // A new code clears everything below it. After 001/002, a row with only code 2 = "3"
            // gives 001/003, while one with only code 1 = "2" gives 002/000.
            buf[static_cast<size_t>(k - 1)] = kyotu::PadZeroLB(code, 3);
            for (int j = k + 1; j <= 6; ++j) {
                buf[static_cast<size_t>(j - 1)] = QStringLiteral("000");
                levelOrder[static_cast<size_t>(j - 1)] = 0;
            }
            bool deepest = true;
            for (int j = k + 1; j <= 6; ++j)
                if (!cols[static_cast<size_t>(j - 1)].isEmpty())
                    deepest = false;
            // The flags belong to the deepest code the row fills in; the levels above it get 0.
            if (deepest) {
                flagNaigai = rows.at(6, r).isNull() ? 0 : static_cast<int>(rows.at(6, r).toInt());
                flagSiage = rows.at(7, r).isNull() ? 0 : static_cast<int>(rows.at(7, r).toInt());
            } else {
                flagNaigai = flagSiage = 0;
            }
            const QString name = GetNodeName(ctx, k, code);
            // Both counters advance even when the node is already written, so the stored order
            // numbers can have gaps.
            ++order;
            ++levelOrder[static_cast<size_t>(k - 1)];
            const QString key = nodeKey(k, buf);
            if (!written.contains(key)) {
                written.insert(key);
                inserts.push_back({k, buf, flagNaigai, flagSiage, name, order, levelOrder[static_cast<size_t>(k - 1)]});
            }
        }
        KamokuNode node;
        node.level = 1;
        // The node's level is that of its deepest code other than "000", or 1 if there is none.
        for (int k = 6; k >= 1; --k)
            if (buf[static_cast<size_t>(k - 1)] != u"000") {
                node.level = k;
                break;
            }
        node.codes = buf;
        node.naigai = flagNaigai;
        node.siage = flagSiage;
        ctx.nodes.push_back(node);
    }

    // Leaves: an entry is one unless the next entry lies below it.
    QSet<QString> leaves;
    const int count = ctx.nodeCount();
    for (int i = 1; i <= count; ++i) {
        KamokuNode& cur = ctx.nodes[static_cast<size_t>(i)];
        bool leaf = true;
        if (i < count) {
            const KamokuNode& next = ctx.nodes[static_cast<size_t>(i + 1)];
            // A deeper next entry is a child only if it shares all codes down to this level; the
            // last entry is always a leaf.
            if (next.level > cur.level) {
                bool same = true;
                for (int k = 0; k < cur.level; ++k)
                    if (next.codes[static_cast<size_t>(k)] != cur.codes[static_cast<size_t>(k)])
                        same = false;
                leaf = !same;
            }
        }
        if (leaf) {
            cur.detail = 1;
            leaves.insert(nodeKey(cur.level, cur.codes));
        }
    }

    std::vector<std::vector<Value>> out;
    out.reserve(inserts.size());
    for (const Insert& n : inserts) {
        std::vector<Value> row;
        row.reserve(13);
        row.emplace_back(n.level);
        for (const QString& c : n.codes)
            row.emplace_back(c);
        // Parents that were only passed through on the way to a deeper code have no entry in
        // ctx.nodes, so they get 0 unless another row ends on them.
        row.emplace_back(leaves.contains(nodeKey(n.level, n.codes)) ? 1 : 0);
        row.emplace_back(n.naigai);
        row.emplace_back(n.siage);
        row.emplace_back(func::SjisCutB(n.name, 24));
        row.emplace_back(n.order);
        row.emplace_back(n.levelOrder);
        out.push_back(std::move(row));
    }
    if (!out.empty())
        db.bulkInsert(QStringLiteral("科目鑑"),
                      {QStringLiteral("階層ｺｰﾄﾞ"), levelColumn(1), levelColumn(2), levelColumn(3), levelColumn(4),
                       levelColumn(5), levelColumn(6), QStringLiteral("明細区分"), QStringLiteral("内外集計"),
                       QStringLiteral("仕上区分集計"), QStringLiteral("集計名称"), QStringLiteral("出力順"),
                       QStringLiteral("階層別出力順")},
                      out);
}

void KamokuKan_Create(Connection& db, RunContext& ctx)
{
    // Stands outside the try: if the transaction cannot begin, nothing is rolled back and
    // ctx.nodes stays untouched.
    db.beginWriteTrans();
    try {
        KamokuKan_Write(db, ctx);
        db.commitTrans();
    } catch (...) {
        db.rollbackTrans();
        // The rollback covers only the database, so the half-built list is emptied by hand; its
        // earlier content is not restored.
        ctx.nodes.assign(1, KamokuNode{});
        throw;
    }
}

QString GetSyumokuCode(const RunContext& ctx, int sumType, const QString& kamoku, const QString& naigai,
                       const QString& siage)
{
    for (int i = 1; i <= ctx.nodeCount(); ++i) {
        // Codes are compared as exact text with the padded ones of the nodes, so "12" does not
        // match "012".
        const auto& c = ctx.nodes[static_cast<size_t>(i)].codes;
        bool match = false;
        switch (sumType) {
        case 1:
        case 2:
        case 3:
        case 4:
            match = c[1] == kamoku;
            break;
        case 5:
            // Here level 2 may hold either of the two codes, whereas type 6 expects them at levels
            // 2 and 3, with the cost item at level 4.
            match = c[2] == kamoku && (c[1] == naigai || c[1] == siage);
            break;
        case 6:
            match = c[1] == naigai && c[2] == siage && c[3] == kamoku;
            break;
        default:
            return {};
        }
        if (match)
            return c[0];
    }
    return {};
}

} // namespace MKamokuV4
