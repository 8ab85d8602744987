// The cost-item summary editor's close: the last editor's renumbering and
// tidying, and a change of the node order.
#include "summaries/cost_item_editor/kamsum_editor_p.h"

namespace summaries::cost_item_editor {

namespace {

const QString kTree = QStringLiteral("科目鑑");

} // namespace

// ------------------------------------------------------------------ close

bool Editor::lastEditor(bool* mustRun)
{
    // Returns true when no other node carries a ＬＯＧＩＮ, that is, when this editor is the last to
    // leave. All steps run in one locked transaction on 科目鑑, so two editors closing together are
    // handled one after the other and cannot each take the other for still open.
    bool last = false;
    platform::db::inLockedTransaction(project_, kTree, [&] {
        // Own detail nodes are freed before the marker is written: releaseNodes() blanks this
        // login on every node with 明細区分 = 1, which would include the marker node if it is such a
        // node.
        releaseNodes();
        const Params marker{Value(markerCode_)};
        const QString where = QStringLiteral("階層ｺｰﾄﾞ = 1 AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = '000' AND 集計ｺｰﾄﾞ3 = '000' "
                                             "AND 集計ｺｰﾄﾞ4 = '000' AND 集計ｺｰﾄﾞ5 = '000' AND 集計ｺｰﾄﾞ6 = '000'");
        if (editFlg0 == 1)
            project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ? WHERE %1").arg(where),
                             {Value(settings_.login), Value(markerCode_)});
        // The marker row outlives the editor that set it. If A edits and closes while B is open,
        // A's login stays on the marker, and B, closing last without an edit, finds it here and
        // gets editFlg0 = 1.
        if (auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE %1").arg(where), marker); !rs->eof())
            if (!txt(rs->value(0)).trimmed().isEmpty())
                editFlg0 = 1;
        const Value others = project_.scalar(
            QStringLiteral("SELECT COUNT(*) FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> '' AND NOT (%1)").arg(where),
            marker);
        if (others.toInt() > 0) {
            editFlg0 = 0;
            return;
        }
        // Clearing every row also removes the marker, so the next session starts without a pending
        // change.
        project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ''"));
        last = true;
    });
    if (mustRun)
        *mustRun = last && editFlg0 == 1;
    return last;
}

void Editor::changeOrder(const NodeOrder& order)
{
    order.save(project_);
    bool free = true;
    for (auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> ''"));
         !rs->eof(); rs->moveNext())
        if (txt(rs->value(0)).trimmed() != settings_.login)
            free = false;
    // While another login holds a node, the order is saved but the tree stays as it is.
    if (free)
        host_.rebuildTree(project_);
    loadLists();
    for (auto& k : key_)
        k = QStringLiteral("000");
    detail_ = false;
    rows_.clear();
    rowCnt_ = 0;
    starts_.clear();
    // One empty generation as the base, so undo() and redo() have nothing to step to.
    history_.assign(1, rows_);
    gen_ = 0;
    editFlg0 = 1;
}

void Editor::seqRenum()
{
    struct Key {
        std::array<QString, 6> codes;
        qint64 order;
    };
    // SEQ runs through the whole table without restarting per node. Main rows with the same node,
    // 内外, 仕上区分 and 細目 share a number while they follow each other, and spec lines take the number
    // of the row above: A, its spec line, A, B become 1, 1, 1, 2.
    std::vector<std::pair<Key, int>> out;
    QString prev;
    int counter = 0;
    for (auto rs = project_.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, "
                                                 "細目規格出力順, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 細目 FROM 科目別集計 "
                                                 "ORDER BY 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順"));
         !rs->eof(); rs->moveNext()) {
        Key k;
        QString group;
        for (int i = 0; i < 6; ++i) {
            k.codes[size_t(i)] = txt(rs->value(i));
            // The bar keeps neighbouring codes apart; without it "1" and "23" would join to the
            // same text as "12" and "3".
            group += k.codes[size_t(i)] + u'|';
        }
        k.order = intOr0(txt(rs->value(6)));
        group += txt(rs->value(8)) + u'|' + txt(rs->value(9)) + u'|' + txt(rs->value(10));
        if (intOr0(txt(rs->value(7))) == 0 && (out.empty() || group != prev)) {
            ++counter;
            prev = group;
        }
        out.push_back({k, counter});
    }
    platform::db::inLockedTransaction(project_, kTable, [&] {
        for (const auto& [k, seq] : out) {
            probe("seq");
            project_.execute(QStringLiteral("UPDATE 科目別集計 SET SEQ = ? WHERE 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? "
                                            "AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ? AND 出力順 = ?"),
                             {Value(seq), Value(k.codes[0]), Value(k.codes[1]), Value(k.codes[2]), Value(k.codes[3]),
                              Value(k.codes[4]), Value(k.codes[5]), Value(k.order)});
        }
    });
}

void Editor::tidySpecLines()
{
    // Slots 2 to 50 of every row: up to the first slot whose name and code
    // are both empty, names without line breaks and right-trimmed.
    platform::db::inLockedTransaction(project_, QStringLiteral("O_仕上ﾘｽﾄB2"), [&] {
        for (const QString& table : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
            QStringList cols;
            for (int n = 2; n <= 50; ++n) {
                const QString w = platform::textfold::toFullWidth(QString::number(n));
                cols << QStringLiteral("規格名称") + w << QStringLiteral("規格コード") + w;
            }
            struct Fix {
                QString bui, siage;
                qint64 eda;
                Params values;
                int nslots;
            };
            std::vector<Fix> fixes;
            for (auto rs = project_.query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番, %1 FROM %2").arg(cols.join(u", "), table));
                 !rs->eof(); rs->moveNext()) {
                Fix f{txt(rs->value(0)), txt(rs->value(1)), intOr0(txt(rs->value(2))), {}, 0};
                bool changed = false;
                for (int n = 0; n < 49; ++n) {
                    const QString name = txt(rs->value(3 + 2 * n)), code = txt(rs->value(4 + 2 * n));
                    const QString cleanName = rtrim(kyotu::DelCrLf(name)), cleanCode = rtrim(code);
                    // A slot holding only blanks ends the scan before it can set changed, so such
                    // a slot is neither counted nor rewritten, and neither is anything after it.
                    if (cleanName.isEmpty() && cleanCode.isEmpty())
                        break;
                    changed = changed || cleanName != name || cleanCode != code;
                    f.values.push_back(Value(cleanName));
                    f.values.push_back(Value(cleanCode));
                    ++f.nslots;
                }
                if (changed)
                    fixes.push_back(std::move(f));
            }
            // The updates start once this table has been read to its end. A row in fixes has at
            // least one slot, since changed is set only for a counted slot, so the SET list is
            // never empty.
            for (Fix& f : fixes) {
                QStringList sets;
                for (int n = 0; n < f.nslots; ++n)
                    sets << cols[n * 2] + QStringLiteral(" = ?") << cols[n * 2 + 1] + QStringLiteral(" = ?");
                // The key values go last because their placeholders stand in the WHERE clause,
                // after the SET pairs.
                f.values.insert(f.values.end(), {Value(f.bui), Value(f.siage), Value(f.eda)});
                probe("tidy");
                project_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?")
                                     .arg(table, sets.join(u", ")),
                                 f.values);
            }
        }
    });
}

} // namespace summaries::cost_item_editor
