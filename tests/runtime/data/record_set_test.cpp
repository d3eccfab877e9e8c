#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <algorithm>
#include <map>
#include <vector>

#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/data/record_set.h"
#include "runtime/data/row_stream.h"
#include "tests/support/other_program.h"
#include "tests/support/program_folder_fixture.h"

namespace {

using hv::data::OpenKind;
using hv::data::数据库连接;
using hv::data::记录集;

const QString kPoints = QStringLiteral("小组管理_聚会点");
const QString kBelievers = QStringLiteral("人员管理_信徒人员管理");

class RecordSetTest : public hv::test::ProgramFolderTest {
  protected:
    // The base fixture is set up first, since folder() and password() come from it.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The path uses backslashes and capitalised names and still reaches the fixture's
        // database.
        ASSERT_TRUE(connection.open(folder() + QStringLiteral("\\Data\\Data.dll"), password()));
        records.bind(connection);
    }

    // Meeting points numbered `from` to `to`, named "点<n>".
    void addPoints(int from, int to) {
        // Each point's 成立日期 is the first of month n % 12 + 1 of 2009: point 1 gets February and
        // point 7 gets 2009-08-01. A bound QDate is stored as a yyyy-MM-dd text.
        for (int n = from; n <= to; ++n) {
            ASSERT_TRUE(connection.execute(
                QStringLiteral(
                    "insert into 小组管理_聚会点 (编号, 聚会点名称, 成立日期) values (?, ?, ?)"),
                {n, QStringLiteral("点%1").arg(n), QDate(2009, n % 12 + 1, 1)}));
        }
    }

    // A separate set, so the fixture's records keeps its position. The select must return a 聚会点名称
    // column, because names are read by field name.
    QStringList names(const QString& sql) {
        QStringList found;
        记录集 check;
        check.bind(connection);
        EXPECT_TRUE(check.open(sql, OpenKind::Sql));
        for (check.first(); !check.eof(); check.next()) {
            found << check.text(QStringLiteral("聚会点名称"));
        }
        return found;
    }

    // A number the engine reports of the file ("cache_size", "page_count").
    qint64 pragma(const char* name) {
        记录集 value;
        value.bind(connection);
        value.open(QStringLiteral("PRAGMA ") + QString::fromLatin1(name), OpenKind::Sql);
        return value.integer(0);
    }

    数据库连接 connection;
    记录集 records;
};

// Checks that a failed open leaves the set closed, with every read empty or zero and every write
// refused.
TEST_F(RecordSetTest, FailedOpensLeaveNothingToRead) {
    数据库连接 closed;
    记录集 unbound;
    记录集 onClosed;
    onClosed.bind(closed);
    EXPECT_FALSE(unbound.open(kPoints, OpenKind::Table));
    EXPECT_FALSE(onClosed.open(kPoints, OpenKind::Table));

    // Besides missing tables and a misspelt keyword, the cases hold two statements in one text, an
    // impossible Jet date (30 February) and an empty text.
    const struct {
        const char* text;
        OpenKind kind;
    } cases[] = {
        {"没有这个表", OpenKind::Table},
        {"select * from 没有这个表", OpenKind::Sql},
        {"selec * from 小组管理_聚会点", OpenKind::Sql},
        {"select * from 小组管理_聚会点; delete from 小组管理_聚会点", OpenKind::Sql},
        {"select * from 小组管理_聚会点 where 成立日期 > #2009-2-30#", OpenKind::Sql},
        {"", OpenKind::Sql},
    };
    // Two stored points give the refused two-statement text something it could have deleted.
    addPoints(1, 2);
    for (const auto& c : cases) {
        EXPECT_FALSE(records.open(QString::fromUtf8(c.text), c.kind)) << c.text;
        // After any failed open, every read gives empty text or 0 and every move or write returns
        // false, whatever the set held before.
        EXPECT_FALSE(records.isOpen());
        EXPECT_TRUE(records.eof());
        EXPECT_TRUE(records.bof());
        EXPECT_EQ(records.recordCount(), 0);
        EXPECT_EQ(records.fieldCount(), 0);
        EXPECT_EQ(records.text(0), QString());
        EXPECT_EQ(records.integer(0), 0);
        EXPECT_FALSE(records.first());
        EXPECT_FALSE(records.add());
        EXPECT_FALSE(records.setText(1, QStringLiteral("x")));
        EXPECT_FALSE(records.update());
        EXPECT_FALSE(records.remove());
    }
    // The refused multi-statement text deleted nothing.
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")).size(), 2);
}

// Positions follow the order rows are stored in, not 编号: after 1–4 are inserted, 2 is deleted and
// 9 is added, positions 0–3 are 点1, 点3, 点4, 点9.
TEST_F(RecordSetTest, PositionsFollowStoredOrder) {
    addPoints(1, 4);
    ASSERT_TRUE(connection.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 = 2")));
    addPoints(9, 9);  // stored after 4 although numbered 9
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    EXPECT_EQ(records.recordCount(), 4);
    // 小组管理_聚会点 has seven fields, so 聚会点情况备注 is index 6.
    EXPECT_EQ(records.fieldCount(), 7);
    EXPECT_EQ(records.fieldName(0), QStringLiteral("编号"));
    EXPECT_EQ(records.fieldName(6), QStringLiteral("聚会点情况备注"));
    // 组长 comes after 编号, 聚会点名称 and 成立日期, so its index is 3.
    EXPECT_EQ(records.fieldIndex(QStringLiteral("组长")), 3);

    // Positions are visited out of order. -1, 4 and 99 lie outside the four records, so move()
    // returns false and leaves no current record.
    const struct {
        qint64 position;
        bool onRecord;
        const char* name;
    } cases[] = {
        {0, true, "点1"}, {1, true, "点3"}, {3, true, "点9"}, {2, true, "点4"},
        {-1, false, ""},  {4, false, ""},   {99, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(records.move(c.position), c.onRecord) << c.position;
        EXPECT_EQ(records.hasRecord(), c.onRecord) << c.position;
        EXPECT_EQ(records.text(1), QString::fromUtf8(c.name)) << c.position;
        if (!c.onRecord) {
            // No current record: writes, updates and deletes touch nothing.
            EXPECT_FALSE(records.setText(1, QStringLiteral("改")));
            EXPECT_FALSE(records.remove());
        }
    }
    // Moving to -1 stands before the first record: bof but not eof.
    records.move(-1);
    EXPECT_TRUE(records.bof());
    EXPECT_FALSE(records.eof());
    records.last();
    EXPECT_EQ(records.text(1), QStringLiteral("点9"));
    // next() from the last record returns false and leaves the set past the end.
    EXPECT_FALSE(records.next());
    EXPECT_TRUE(records.eof());
    EXPECT_TRUE(records.first());
    EXPECT_EQ(records.integer(0), 1);
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")),
              QStringList({"点1", "点3", "点4", "点9"}));
}

// An empty table still reports its seven fields, and stands at both bof and eof at once.
TEST_F(RecordSetTest, EmptyTableHasFieldsAndNoRecord) {
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    EXPECT_EQ(records.fieldCount(), 7);
    EXPECT_EQ(records.recordCount(), 0);
    EXPECT_TRUE(records.eof());
    EXPECT_TRUE(records.bof());
    EXPECT_EQ(records.text(QStringLiteral("聚会点名称")), QString());
}

// Point 7 is founded on 2009-08-01 (month 7 % 12 + 1 = 8).
TEST_F(RecordSetTest, ReadsGiveEmptyTextAndZeroForNothing) {
    addPoints(7, 7);
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    EXPECT_EQ(records.text(QStringLiteral("编号")), QStringLiteral("7"));
    EXPECT_EQ(records.integer(QStringLiteral("编号")), 7);
    EXPECT_EQ(records.text(QStringLiteral("成立日期")), QStringLiteral("2009-08-01"));
    // date() reads by index as well: 2 is 成立日期.
    EXPECT_EQ(records.date(2), QDate(2009, 8, 1));
    EXPECT_EQ(records.integer(QStringLiteral("聚会点名称")), 0);  // "点7" is no number
    // NULL fields, unknown fields and out-of-range indexes.
    EXPECT_TRUE(records.isNull(QStringLiteral("组长")));
    EXPECT_EQ(records.text(QStringLiteral("组长")), QString());
    EXPECT_EQ(records.integer(QStringLiteral("组长")), 0);
    EXPECT_FALSE(records.date(QStringLiteral("组长")).isValid());
    EXPECT_EQ(records.text(QStringLiteral("没有")), QString());
    EXPECT_EQ(records.text(42), QString());
    EXPECT_EQ(records.fieldName(42), QString());
    // -1 and -42 lie below the range, and 7 equals fieldCount, so it is one past the last field.
    for (int outside : {-1, -42, 7, 42}) {
        EXPECT_EQ(records.text(outside), QString()) << outside;
        EXPECT_EQ(records.integer(outside), 0) << outside;
        EXPECT_TRUE(records.bytes(outside).isEmpty()) << outside;
        EXPECT_EQ(records.fieldName(outside), QString()) << outside;
        EXPECT_FALSE(records.setText(outside, QStringLiteral("写"))) << outside;
    }
    // The stored row is unchanged, since every write above was refused.
    records.close();
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")), QStringList{"点7"});
}

// Checks that a write is stored when the set moves off its record or update() is called, and
// dropped when the set closes.
TEST_F(RecordSetTest, MovingOffARecordStoresItsWrites) {
    addPoints(1, 3);
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    records.move(1);
    EXPECT_TRUE(records.setText(QStringLiteral("组长"), QStringLiteral("王")));
    EXPECT_EQ(records.text(QStringLiteral("组长")), QStringLiteral("王"));  // seen before stored
    // Leaving position 1 stores 王. At position 2, update() stores 李, and 丢 at position 0 is lost
    // on close, so the leaders read "", 王, 李.
    records.next();
    records.move(2);
    EXPECT_TRUE(records.setText(QStringLiteral("组长"), QStringLiteral("李")));
    EXPECT_TRUE(records.update());
    records.first();
    EXPECT_TRUE(records.setText(QStringLiteral("组长"), QStringLiteral("丢")));
    records.close();  // closing drops writes that were never stored

    记录集 check;
    check.bind(connection);
    ASSERT_TRUE(check.open(QStringLiteral("select 组长 from 小组管理_聚会点"), OpenKind::Sql));
    QStringList leaders;
    for (; !check.eof(); check.next()) {
        leaders << check.text(0);
    }
    EXPECT_EQ(leaders, QStringList({"", "王", "李"}));
}

// Checks how 编号 and 成立日期 take text written into them, and that a refused update stores nothing of
// the record.
TEST_F(RecordSetTest, FieldTypesRefuseWhatTheyCannotHold) {
    addPoints(5, 5);
    const struct {
        const char* field;
        const char* written;
        bool stored;
        const char* readBack;
    } cases[] = {
        {"编号", "12", true, "12"},
        {"编号", " 13 ", true, "13"},
        {"编号", "14.0", true, "14"},
        {"编号", "abc", false, "5"},
        {"编号", "1.5", false, "5"},
        {"编号", "", false, "5"},
        {"成立日期", "2009年11月8日", true, "2009-11-08"},
        {"成立日期", "2009/11/8", true, "2009-11-08"},
        {"成立日期", "2010-1-2", true, "2010-01-02"},
        {"成立日期", "2009-02-30", false, "2009-06-01"},
        {"成立日期", "不详", false, "2009-06-01"},
        {"成立日期", "", false, "2009-06-01"},
        {"聚会点名称", "it's", true, "it's"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same stored row, and the set is reopened so no earlier write
        // is pending.
        ASSERT_TRUE(connection.execute(QStringLiteral(
            "update 小组管理_聚会点 set 编号 = 5, 成立日期 = '2009-06-01', 聚会点名称 = '点5'")));
        ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
        // A second pending write, checked after a refusal, shows the update stores all or nothing.
        records.setText(QStringLiteral("聚会点名称"), QStringLiteral("改过"));
        // setText accepts any text for a known field; the field's type is checked only at
        // update(). 编号 takes " 13 " as 13 and "14.0" as 14 but refuses 1.5, and 成立日期 takes 年月日 and
        // slashes and stores them padded with dashes.
        EXPECT_TRUE(records.setText(QString::fromUtf8(c.field), QString::fromUtf8(c.written)));
        EXPECT_EQ(records.update(), c.stored) << c.field << " " << c.written;
        ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
        EXPECT_EQ(records.text(QString::fromUtf8(c.field)), QString::fromUtf8(c.readBack))
            << c.field << " " << c.written;
        // A refused store leaves the whole record unchanged.
        if (!c.stored) {
            EXPECT_EQ(records.text(QStringLiteral("聚会点名称")), QStringLiteral("点5"));
        }
    }
    // setDate stores a valid QDate; an invalid QDate is refused at update().
    EXPECT_TRUE(records.setDate(QStringLiteral("成立日期"), QDate(2011, 3, 4)));
    EXPECT_TRUE(records.update());
    EXPECT_EQ(records.date(QStringLiteral("成立日期")), QDate(2011, 3, 4));
    EXPECT_TRUE(records.setDate(QStringLiteral("成立日期"), QDate()));
    EXPECT_FALSE(records.update());
    // An unknown field is refused when written.
    EXPECT_FALSE(records.setText(QStringLiteral("没有这个字段"), QStringLiteral("x")));
}

// Checks where add() puts a record, what a refused new record leaves, and where the set stands
// after a delete.
TEST_F(RecordSetTest, AddAppendsAndDeleteMovesOn) {
    addPoints(1, 3);
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    // add() gives a blank record at the end, not yet stored.
    ASSERT_TRUE(records.add());
    EXPECT_FALSE(records.eof());
    EXPECT_EQ(records.text(1), QString());
    records.setText(QStringLiteral("编号"), QStringLiteral("4"));
    records.setText(QStringLiteral("聚会点名称"), QStringLiteral("点4"));
    EXPECT_TRUE(records.update());
    EXPECT_EQ(records.recordCount(), 4);
    // The stored new record stands at position 3, the last of four.
    EXPECT_EQ(records.position(), 3);
    EXPECT_EQ(records.text(1), QStringLiteral("点4"));

    // A refused new record is not added, and the set returns to where it was.
    records.move(1);
    // A new record with a bad 编号 is refused: the count stays 4 and the set is back on position 1,
    // 点2.
    ASSERT_TRUE(records.add());
    records.setText(QStringLiteral("编号"), QStringLiteral("x"));
    EXPECT_FALSE(records.update());
    EXPECT_EQ(records.recordCount(), 4);
    EXPECT_EQ(records.text(1), QStringLiteral("点2"));

    // After the delete, the set has no current record until it moves, so a second remove() fails
    // while update(), with nothing pending, succeeds.
    EXPECT_TRUE(records.remove());
    EXPECT_FALSE(records.hasRecord());
    EXPECT_EQ(records.text(1), QString());
    EXPECT_FALSE(records.remove());
    EXPECT_TRUE(records.update());  // nothing left to store
    // next() goes to the row that followed the deleted one.
    EXPECT_TRUE(records.next());
    EXPECT_EQ(records.text(1), QStringLiteral("点3"));
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")),
              QStringList({"点1", "点3", "点4"}));

    // Deleting the last record leaves the set past the end.
    records.last();
    // After the last record is deleted, next() finds nothing further.
    EXPECT_TRUE(records.remove());
    EXPECT_FALSE(records.next());
    EXPECT_TRUE(records.eof());
}

// Checks that a photograph's bytes are stored and read back whole, and that an empty photograph is
// not NULL.
TEST_F(RecordSetTest, PhotographBytesRoundTripAndAreReadOnlyWhenAsked) {
    QByteArray photo;
    // 3000 bytes cycling through 0–255, zero bytes included.
    for (int i = 0; i < 3000; ++i) {
        photo.append(static_cast<char>(i % 256));
    }
    ASSERT_TRUE(records.open(kBelievers, OpenKind::Table));
    ASSERT_TRUE(records.add());
    records.setText(QStringLiteral("编号"), QStringLiteral("1"));
    records.setText(QStringLiteral("姓名"), QStringLiteral("张三"));
    records.setBytes(QStringLiteral("照片"), photo);
    ASSERT_TRUE(records.update());
    ASSERT_TRUE(records.add());
    records.setText(QStringLiteral("编号"), QStringLiteral("2"));
    // An empty QByteArray is stored as an empty, non-NULL value.
    records.setBytes(QStringLiteral("照片"), QByteArray());
    ASSERT_TRUE(records.update());

    ASSERT_TRUE(records.open(kBelievers, OpenKind::Table));
    EXPECT_EQ(records.bytes(QStringLiteral("照片")), photo);
    EXPECT_EQ(records.text(QStringLiteral("照片")), QString());  // a picture has no text
    // Index 14 is 照片 in the believer layout.
    EXPECT_EQ(records.text(14), QString());
    records.next();
    EXPECT_FALSE(records.isNull(QStringLiteral("照片")));
    EXPECT_TRUE(records.bytes(QStringLiteral("照片")).isEmpty());
    // 姓名 was never written on the second record, so it is NULL.
    EXPECT_TRUE(records.isNull(QStringLiteral("姓名")));
}

// Checks that a select over one table can be written and that results not made of one table's rows
// are read-only.
TEST_F(RecordSetTest, SelectsOverOneTableCanBeWritten) {
    addPoints(1, 5);
    // {2} is bound to the ?, so points 3 to 5 match. The alias n becomes the field's name.
    ASSERT_TRUE(records.open(
        QStringLiteral(
            "select 小组管理_聚会点.编号 as n, 聚会点名称 from 小组管理_聚会点 where 编号 > ?"),
        OpenKind::Sql, {2}));
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_EQ(records.fieldName(0), QStringLiteral("n"));
    EXPECT_EQ(records.text(QStringLiteral("n")), QStringLiteral("3"));
    // The new name is stored when next() leaves the record; the names() check reads the file
    // through another set.
    records.setText(QStringLiteral("聚会点名称"), QStringLiteral("三"));
    records.next();
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点 where 编号 = 3")),
              QStringList{"三"});

    // Results that are not rows of one table are read whole and refuse writes.
    ASSERT_TRUE(records.open(QStringLiteral("select max(编号), count(*) from 小组管理_聚会点"),
                             OpenKind::Sql));
    EXPECT_EQ(records.integer(0), 5);
    EXPECT_EQ(records.text(1), QStringLiteral("5"));
    // setText is accepted on a result read whole, but update(), add() and remove() all refuse it.
    EXPECT_TRUE(records.setText(0, QStringLiteral("9")));
    EXPECT_FALSE(records.update());
    EXPECT_FALSE(records.add());
    EXPECT_FALSE(records.remove());

    // An ordered select keeps its order.
    ASSERT_TRUE(records.open(QStringLiteral("select * from 小组管理_聚会点 order by 编号 desc"),
                             OpenKind::Sql));
    // With order by 编号 desc, position 0 holds 5 and the last position holds 1.
    EXPECT_EQ(records.integer(0), 5);
    records.last();
    EXPECT_EQ(records.integer(0), 1);
}

// Checks that openRows shares another set's rows instead of querying again, and that each set
// keeps its own row list.
TEST_F(RecordSetTest, ASetOpensTheRowsOfAnotherWithoutReadingThemAgain) {
    addPoints(1, 5);
    ASSERT_TRUE(records.open(
        QStringLiteral("select * from 小组管理_聚会点 where 编号 > ? order by 编号 desc"),
        OpenKind::Sql, {1}));
    // The select is over one table and ordered by a named column, so its rows are addressed by
    // key.
    EXPECT_TRUE(records.isKeyed());
    records.move(3);
    记录集 same;
    // openRows starts at position 0, wherever the source stands, and takes over its field names
    // and keyed state.
    ASSERT_TRUE(same.openRows(records));
    EXPECT_TRUE(same.isKeyed());
    EXPECT_EQ(same.recordCount(), 4);
    EXPECT_EQ(same.position(), 0);
    EXPECT_EQ(same.fieldName(1), QStringLiteral("聚会点名称"));
    for (qint64 position : {2, 0, 3}) {
        records.move(position);
        same.move(position);
        EXPECT_EQ(same.text(1), records.text(1)) << position;
    }
    // Rows the other set adds or deletes stay its own; writes reach the file.
    records.first();
    // records deletes 编号 5, its first row; same still counts four, since its row list is its own.
    ASSERT_TRUE(records.remove());
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_EQ(same.recordCount(), 4);
    same.move(1);
    // Position 1 in same is 编号 4, now records' first row, so the stored 四 shows there.
    ASSERT_TRUE(same.setText(1, QStringLiteral("四")));
    ASSERT_TRUE(same.update());
    records.first();
    EXPECT_EQ(records.text(1), QStringLiteral("四"));
    // same adds 编号 6, so same counts 5 while records still counts 3.
    ASSERT_TRUE(same.add());
    same.setInteger(0, 6);
    ASSERT_TRUE(same.update());
    EXPECT_EQ(same.recordCount(), 5);
    EXPECT_EQ(records.recordCount(), 3);

    // A set read whole gives its rows too; a closed one gives none.
    ASSERT_TRUE(
        records.open(QStringLiteral("select count(*) from 小组管理_聚会点"), OpenKind::Sql));
    EXPECT_FALSE(records.isKeyed());
    // A result read whole can be shared too. count(*) is 5: the five points, less 5, plus 6.
    ASSERT_TRUE(same.openRows(records));
    EXPECT_FALSE(same.isKeyed());
    EXPECT_EQ(same.integer(0), 5);
    records.close();
    // Sharing from a closed set fails and leaves the target closed and empty.
    EXPECT_FALSE(same.openRows(records));
    EXPECT_FALSE(same.isOpen());
    EXPECT_EQ(same.recordCount(), 0);
}

// A whole table's rowids are read a window at a time as positions are asked
// for, in any order, while another connection deletes and adds rows: every
// position keeps the row it was first read with, no row comes twice, the
// order stays stored order, rows added after the open are not among the
// positions, and a set opened on the same rows stands on the same records.
TEST_F(RecordSetTest, AWholeTableKeepsItsPositionsWhileOthersWrite) {
    const struct {
        const char* name;
        bool gaps;            // rows deleted before the open
        QList<qint64> first;  // positions read before the other writes
        bool fromTheEnd;      // the rest read last to first
    } cases[] = {
        {"in turn", true, {0}, false},
        {"from the end", true, {4499, 4400}, true},
        {"far jump first", true, {2250}, false},
        {"no gaps", false, {0, 4999}, false},
    };
    // Each case starts from an empty table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connection.execute(QStringLiteral("delete from 小组管理_聚会点")));
        // The 5000 inserts run in one transaction.
        ASSERT_TRUE(connection.execute(QStringLiteral("BEGIN")));
        addPoints(1, 5000);
        if (c.gaps) {
            ASSERT_TRUE(connection.execute(
                QStringLiteral("delete from 小组管理_聚会点 where 编号 % 10 = 0")));
        }
        ASSERT_TRUE(connection.execute(QStringLiteral("COMMIT")));
        // Deleting every 编号 divisible by 10 leaves 4500 of 5000.
        const qint64 count = c.gaps ? 4500 : 5000;

        ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
        ASSERT_EQ(records.recordCount(), count);
        // The rows around each first position, one of which goes meanwhile.
        std::map<qint64, qint64> before;
        // Reads up to 20 positions on each side of each first position, within range: e.g.
        // 4479–4499 for 4499, and 0–19 for 0.
        for (qint64 around : c.first) {
            for (qint64 p = std::max<qint64>(around - 20, 0); p < std::min(around + 20, count);
                 ++p) {
                ASSERT_TRUE(records.move(p));
                before[p] = records.integer(0);
            }
        }
        // A row already read, three positions before the first read (or position 3 when that is
        // 0), which the other connection then deletes. With gaps, position 3 holds 编号 4.
        const qint64 goneRead = before[c.first[0] == 0 ? 3 : c.first[0] - 3];
        // Another window writes: rows deleted in the middle, a row put back
        // into a gap, a row added at the end.
        数据库连接 other;
        ASSERT_TRUE(other.open(folder() + QStringLiteral("\\Data\\Data.dll"), password()));
        // The other connection's writes come after the first reads and before the rest.
        ASSERT_TRUE(other.execute(
            QStringLiteral("delete from 小组管理_聚会点 where 编号 between 2001 and 2040")));
        ASSERT_TRUE(other.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 = 3333")));
        ASSERT_TRUE(other.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 = ?"),
                                  {goneRead}));
        ASSERT_TRUE(other.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 = 1500")));
        ASSERT_TRUE(other.execute(
            QStringLiteral("insert into 小组管理_聚会点 (rowid, 编号, 聚会点名称) values (1500, "
                           "1500, '点1500')")));
        ASSERT_TRUE(other.execute(QStringLiteral(
            "insert into 小组管理_聚会点 (编号, 聚会点名称) values (9000, '点9000')")));
        const QStringList stored = names(QStringLiteral("select * from 小组管理_聚会点"));

        // Position p ends up holding the 编号 read there, or 0 when the row has gone.
        std::vector<qint64> shown(static_cast<size_t>(count), 0);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 p = c.fromTheEnd ? count - 1 - i : i;
            ASSERT_TRUE(records.move(p)) << p;
            shown[static_cast<size_t>(p)] = records.integer(0);
        }
        EXPECT_EQ(records.recordCount(), count);
        // No position exists past the count taken at open, so point 9000, added afterwards, is
        // never reached.
        EXPECT_FALSE(records.move(count));
        // The row gone meanwhile may still show what was read of it.
        for (const auto& [p, number] : before) {
            const qint64 now = shown[static_cast<size_t>(p)];
            // Rows read before the other writes show the same 编号 now. Only goneRead may come back
            // empty.
            EXPECT_TRUE(now == number || (number == goneRead && now == 0)) << p << " " << now;
        }
        qint64 last = 0;
        for (qint64 p = 0; p < count; ++p) {
            const qint64 number = shown[static_cast<size_t>(p)];
            if (number == 0) {
                continue;  // a row gone meanwhile shows nothing
            }
            // 编号 rose with stored order when the rows were added, so a strictly rising sequence
            // shows both stored order and no row twice.
            EXPECT_GT(number, last) << p;  // stored order, no row twice
            // Each number shown is still stored, or is goneRead as first read.
            EXPECT_TRUE(number == goneRead || stored.contains(QStringLiteral("点%1").arg(number)))
                << p;
            EXPECT_NE(number, 9000) << p;
            last = number;
        }
        // The rows' own set, as a row click opens it, stands on the same rows.
        记录集 click;
        // openRows on a set whose rowids were read only in part still gives the same rows at the
        // same positions.
        ASSERT_TRUE(click.openRows(records));
        for (qint64 p : {qint64{0}, count / 3, count - 1}) {
            ASSERT_TRUE(click.move(p));
            EXPECT_EQ(click.integer(0), shown[static_cast<size_t>(p)]) << p;
        }
        records.close();

        // Writes of a set whose rowids are read in part: a record added
        // follows the last, a record deleted is followed by the next.
        记录集 fresh;
        // A new set, reopened after the other writes, so its count matches the table as stored
        // now.
        fresh.bind(connection);
        ASSERT_TRUE(fresh.open(kPoints, OpenKind::Table));
        QStringList now = names(QStringLiteral("select * from 小组管理_聚会点"));
        const qint64 rows = fresh.recordCount();
        ASSERT_EQ(rows, now.size());
        // The added record lands at position rows, after the last; previous() then gives the last
        // stored name.
        ASSERT_TRUE(fresh.add());
        fresh.setText(1, QStringLiteral("新"));
        ASSERT_TRUE(fresh.update());
        EXPECT_EQ(fresh.position(), rows);
        EXPECT_EQ(fresh.text(1), QStringLiteral("新"));
        ASSERT_TRUE(fresh.previous());
        EXPECT_EQ(fresh.text(1), now.last());
        // After the middle record is deleted, next() gives the one after it, now[rows / 2 + 1].
        // The count is back to rows: one added, one deleted.
        ASSERT_TRUE(fresh.move(rows / 2));
        ASSERT_TRUE(fresh.remove());
        ASSERT_TRUE(fresh.next());
        EXPECT_EQ(fresh.text(1), now[rows / 2 + 1]);
        EXPECT_EQ(fresh.recordCount(), rows);
        ASSERT_TRUE(fresh.last());
        EXPECT_EQ(fresh.text(1), QStringLiteral("新"));
        now.removeAt(rows / 2);
        now << QStringLiteral("新");
        EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")), now);
    }
}

// A whole table read while another program writes: a read the file
// refused marks nothing and says why, and the rows are read once the file is
// free; rows deleted before their window was read are told, and requery()
// counts the table again; reread() gives a record as it is stored now.
TEST_F(RecordSetTest, ReadsThatFailMarkNothingAndRowsGoneAreTold) {
    // 3000 points in one transaction, with every tenth deleted: 2700 rows.
    ASSERT_TRUE(connection.execute(QStringLiteral("BEGIN")));
    addPoints(1, 3000);
    ASSERT_TRUE(
        connection.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 % 10 = 0")));
    ASSERT_TRUE(connection.execute(QStringLiteral("COMMIT")));
    const QStringList stored = names(QStringLiteral("select * from 小组管理_聚会点"));
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    ASSERT_TRUE(records.move(0));
    EXPECT_EQ(records.text(1), stored[0]);
    // hv::test::OtherProgram holds its own access to the same file.
    hv::test::OtherProgram other(databasePath(), password());

    // While the other program holds an exclusive lock, the set can move to 1500 but not read the
    // row there.
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // move() returns true because 1500 is within the counted records; only the read fails, marked
    // Failed, with a message for the user.
    ASSERT_TRUE(records.move(1500));
    EXPECT_EQ(records.text(1), QString());
    EXPECT_EQ(records.rowsRead(), 记录集::RowsRead::Failed);
    EXPECT_EQ(records.readFailure(), QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
    // Once the lock is released, the same position reads without moving again, and the state
    // returns to AsCounted.
    other.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(records.text(1), stored[1500]);
    EXPECT_EQ(records.rowsRead(), 记录集::RowsRead::AsCounted);

    // Rows another program deleted: found gone when read, whether their
    // rowids were read before or not.
    other.execute(QStringLiteral("delete from 小组管理_聚会点 where 编号 between 2001 and 2100"));
    // Position 2600 lies past the deleted rows and still reads its stored row.
    ASSERT_TRUE(records.move(2600));
    EXPECT_EQ(records.text(1), stored[2600]);
    // Reading positions 1700–2599 crosses rows the other program deleted, so the state becomes
    // Changed.
    for (qint64 p = 1700; p < 2600; ++p) {
        ASSERT_TRUE(records.move(p));
        records.text(1);
    }
    EXPECT_EQ(records.rowsRead(), 记录集::RowsRead::Changed);
    // requery() counts the table again; positions then match the stored rows one to one.
    ASSERT_TRUE(records.requery());
    const QStringList now = names(QStringLiteral("select * from 小组管理_聚会点"));
    ASSERT_EQ(records.recordCount(), now.size());
    for (qint64 p = 0; p < records.recordCount(); ++p) {
        ASSERT_TRUE(records.move(p));
        ASSERT_EQ(records.text(1), now[static_cast<int>(p)]) << p;
    }
    EXPECT_EQ(records.rowsRead(), 记录集::RowsRead::AsCounted);

    // A record read before another program changed it, then deleted it.
    ASSERT_TRUE(records.move(5));
    // The key is the row's rowid, which the other program uses to change and then delete it.
    const qint64 key = records.key();
    EXPECT_EQ(records.text(1), now[5]);
    other.execute(QStringLiteral("update 小组管理_聚会点 set 聚会点名称 = '改' where rowid = ?"),
                  {key});
    EXPECT_EQ(records.text(1), now[5]);  // as read with its window
    // reread() gives the row as stored now; on a deleted row it returns false and sets lastError.
    ASSERT_TRUE(records.reread());
    EXPECT_EQ(records.text(1), QStringLiteral("改"));
    other.execute(QStringLiteral("delete from 小组管理_聚会点 where rowid = ?"), {key});
    EXPECT_FALSE(records.reread());
    EXPECT_EQ(records.lastError(), QStringLiteral("记录已被删除！"));
}

// Checks that a PageCache raises cache_size to hold the whole file while it lives, that nesting
// one changes nothing, and that the value comes back when the outer one ends.
TEST_F(RecordSetTest, APageCacheHoldsTheFileWhileItLives) {
    addPoints(1, 3);
    // cache_size is read before, so the restored value can be compared.
    const qint64 before = pragma("cache_size");
    {
        // While it lives, cache_size is at least page_count, so every page of the file fits.
        hv::data::PageCache outer(connection);
        const qint64 held = pragma("cache_size");
        EXPECT_GE(held, pragma("page_count"));
        {
            hv::data::PageCache inner(connection);
            EXPECT_EQ(pragma("cache_size"), held);
        }
        EXPECT_EQ(pragma("cache_size"), held);  // the outer one still holds it
        EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点 where 聚会点名称 like '%2'")),
                  QStringList{"点2"});
    }
    EXPECT_EQ(pragma("cache_size"), before);
    数据库连接 closed;
    // A closed connection has no file, so the cache holds nothing and full() is false.
    hv::data::PageCache nothing(closed);  // no file: nothing to hold
    EXPECT_FALSE(nothing.full());
}

// A bounded cache keeps at most its bound of pages; paused, it takes no more
// memory than it holds; its bound comes back with resume().
TEST_F(RecordSetTest, APageCacheKeepsToItsBound) {
    addPoints(1, 400);
    const qint64 before = pragma("cache_size");
    {
        // A bound of 3 * 4096 bytes sets cache_size to 3.
        hv::data::PageCache bounded(connection, 3 * 4096);
        EXPECT_EQ(pragma("cache_size"), 3);
        // Scanning the 400 points fills the three pages, so full() is then true.
        EXPECT_EQ(
            names(QStringLiteral("select * from 小组管理_聚会点 where 聚会点名称 like '%399'")),
            QStringList{"点399"});
        EXPECT_TRUE(bounded.full());
        // While paused, cache_size does not rise above the bound; resume() sets it back to 3.
        bounded.pause();
        EXPECT_LE(pragma("cache_size"), 3);
        bounded.resume();
        EXPECT_EQ(pragma("cache_size"), 3);
    }
    EXPECT_EQ(pragma("cache_size"), before);
}

// Points 1–6 are founded on the first of February to July 2009.
TEST_F(RecordSetTest, JetDateLiteralsBoundPeriods) {
    addPoints(1, 6);  // founded on the first of February to July 2009
    // The bounds are strict: > 2009-03-01 leaves out 点2 (1 March) and < 2009-06-01 leaves out 点5
    // (1 June), so 点3 and 点4 remain.
    EXPECT_EQ(
        names(QStringLiteral(
            "select * from 小组管理_聚会点 where 成立日期 >#2009-3-1# and 成立日期 <#2009-6-1#")),
        QStringList({"点3", "点4"}));
    // = 2009-07-01 matches 点6 alone.
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点 where 成立日期 =#2009-7-1#")),
              QStringList{"点6"});
    // LIKE on a date sees its stored text.
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点 where 成立日期 like '%-02-%'")),
              QStringList{"点1"});
}

// Checks that a value given for a ? is bound as data, so quotes and LIKE wildcards inside it are
// never part of the statement's text.
TEST_F(RecordSetTest, ValuesAreBoundNotPasted) {
    addPoints(1, 1);
    // The name holds a quote, a percent sign and an underscore.
    ASSERT_TRUE(connection.execute(
        QStringLiteral("insert into 小组管理_聚会点 (编号, 聚会点名称) values (2, ?)"),
        {QStringLiteral("O'Brien 100%_")}));
    // Patterns are bound as well: "%'%" finds the quoted name, "%" finds both rows, and "_" finds
    // no name one character long.
    const struct {
        const char* pattern;
        int found;
    } cases[] = {{"%'%", 1}, {"%100%_", 1}, {"%点%", 1}, {"%", 2}, {"_", 0}, {"O'Brien%", 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(
            records.open(QStringLiteral("select * from 小组管理_聚会点 where 聚会点名称 like ?"),
                         OpenKind::Sql, {QString::fromUtf8(c.pattern)}));
        EXPECT_EQ(records.recordCount(), c.found) << c.pattern;
    }
    // A wrong number of values fails the open.
    EXPECT_FALSE(records.open(QStringLiteral("select * from 小组管理_聚会点 where 编号 = ?"),
                              OpenKind::Sql));
}

// Checks that a set already open keeps reading its rows after its connection closes.
TEST_F(RecordSetTest, ARecordSetOutlivesItsConnectionsReconnect) {
    addPoints(1, 2);
    ASSERT_TRUE(records.open(kPoints, OpenKind::Table));
    // The closed connection refuses statements, while the set still reads its first row; once the
    // set closes, it cannot open again.
    connection.close();
    EXPECT_FALSE(connection.execute(QStringLiteral("delete from 小组管理_聚会点")));
    EXPECT_EQ(records.text(1), QStringLiteral("点1"));
    records.close();
    EXPECT_FALSE(records.open(kPoints, OpenKind::Table));
}

// Checks that each connection text helper opens the folder's database when given the right
// password.
TEST_F(RecordSetTest, ConnectionsOpenByPathOrConnectionText) {
    const QString wrong = QStringLiteral("0000000000");
    // The text fails with a wrong password, a backup file that does not exist, or a provider line
    // and nothing else.
    const struct {
        QString text;
        bool opens;
    } cases[] = {
        {hv::data::reportConnectionText(folder(), password()), true},
        {hv::data::tableExportConnectionText(folder() + QStringLiteral("\\Data\\Data.dll"),
                                             password()),
         true},
        {hv::data::catalogueConnectionText(databasePath(), password()), true},
        {hv::data::restoreConnectionText(folder(), password()), true},
        {hv::data::reportConnectionText(folder(), wrong), false},
        {hv::data::restoreBackupConnectionText(folder(), QStringLiteral("none.dll"), password()),
         false},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;"), false},
    };
    for (const auto& c : cases) {
        数据库连接 other;
        EXPECT_EQ(other.openText(c.text), c.opens) << c.text.toStdString();
        EXPECT_EQ(other.isOpen(), c.opens);
    }
}

}  // namespace

namespace {

// Checks that each failing statement fails as a whole and changes no row.
TEST_F(RecordSetTest, FailedStatementsChangeNothing) {
    addPoints(1, 1);
    // Two statements in one text are refused before either runs. 年月日 text bound into 成立日期 is
    // refused here, although setText on a 记录集 converts the same text.
    const struct {
        const char* sql;
        QVariantList params;
    } cases[] = {
        {"delet from 小组管理_聚会点", {}},
        {"delete from 没有这个表", {}},
        {"delete from 小组管理_聚会点 where 编号 = 1; drop table 小组管理_聚会点", {}},
        {"delete from 小组管理_聚会点 where 成立日期 < #2030-2-31#", {}},
        {"update 小组管理_聚会点 set 编号 = ?", {QStringLiteral("abc")}},
        {"update 小组管理_聚会点 set 成立日期 = ?", {QStringLiteral("2009年11月8日")}},
        {"delete from 小组管理_聚会点 where 编号 = ?", {}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(connection.execute(QString::fromUtf8(c.sql), c.params)) << c.sql;
    }
    // The one point added is still there, so nothing ran.
    EXPECT_EQ(names(QStringLiteral("select * from 小组管理_聚会点")), QStringList{"点1"});
    connection.close();
    EXPECT_FALSE(connection.execute(QStringLiteral("delete from 小组管理_聚会点")));
}

}  // namespace

namespace {

// Counts the entries of /proc/self/fd, which exists on Linux only.
int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).count()) - 2;  // . and ..
}

}  // namespace

// Checks that a connection and set opened and closed leave no file descriptor open, even when the
// set closes after the connection.
TEST_F(RecordSetTest, ClosingGivesTheFileBack) {
    addPoints(1, 3);
    connection.close();
    const auto round = [this] {
        数据库连接 reconnected;
        ASSERT_TRUE(reconnected.open(databasePath(), password()));
        记录集 points;
        points.bind(reconnected);
        ASSERT_TRUE(points.open(kPoints, OpenKind::Table));
        EXPECT_EQ(points.text(QStringLiteral("聚会点名称")), QStringLiteral("点1"));
        // The set is the file's last holder when it closes.
        reconnected.close();
        points.close();
    };
    round();  // the engine's own lasting descriptors open once
    // Counted after the first round, so descriptors the engine opens once are not counted as
    // leaks.
    const int before = openDescriptors();
    for (int i = 0; i < 100; ++i) {
        round();
    }
    // 100 more rounds leave the count as it was.
    EXPECT_EQ(openDescriptors(), before);
}

// A stream reads every value as a record set reads it as text, and a row's
// photograph by its key.
TEST_F(RecordSetTest, StreamReadsWhatTheRecordSetReads) {
    addPoints(1, 3);
    // The photograph holds a zero byte, so it cannot pass as text.
    ASSERT_TRUE(connection.execute(
        QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (5, '甲', ?)"),
        {QByteArray("\x89PNG\0photo", 10)}));
    // The queries cover descending order, a table with a photograph, computed reals, NULL, a blob,
    // a doubled quote, aggregates with a Jet date literal, and a union of blob and integer values.
    for (const char* query :
         {"select * from 小组管理_聚会点 order by 编号 desc", "select * from 人员管理_信徒人员管理",
          "select 编号 * 1.5, 100.0, 1e300, null, x'00ff', '甲''乙', 编号 from 小组管理_聚会点",
          "select count(*), max(成立日期) from 小组管理_聚会点 where 成立日期 > #2009-1-1#",
          "select 照片, 姓名 from 人员管理_信徒人员管理 union all select 照片, 1 from "
          "人员管理_信徒人员管理"}) {
        SCOPED_TRACE(query);
        hv::data::RowStream stream;
        ASSERT_TRUE(stream.open(connection, QString::fromUtf8(query)));
        // The photographs left out of the rows where they can be read by key.
        hv::data::RowStream later;
        // The third argument names fields left out of the rows; each is read later through bytesAt
        // on the row's key.
        ASSERT_TRUE(later.open(connection, QString::fromUtf8(query), {QStringLiteral("照片")}));
        ASSERT_TRUE(records.open(QString::fromUtf8(query), OpenKind::Sql));
        // fieldIndex gives -1 for an unknown name, so photo stays -1 on queries without 照片.
        const int photo = stream.fieldIndex(QStringLiteral("照片"));
        EXPECT_EQ(stream.fieldIndex(QStringLiteral("没有")), -1);
        int rows = 0;
        for (records.first(); !records.eof(); records.next(), ++rows) {
            ASSERT_TRUE(stream.next());
            ASSERT_TRUE(later.next());
            for (int f = 0; f < records.fieldCount(); ++f) {
                // utf8() gives a view of the value as text, compared with what 记录集::text gives for
                // the same field.
                const std::string_view text = stream.utf8(f);
                EXPECT_EQ(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                          records.text(f))
                    << records.fieldName(f).toStdString();
                const std::string_view laterText = later.utf8(f);
                if (f != photo) {
                    EXPECT_EQ(std::string(laterText), std::string(text));
                }
            }
            if (photo >= 0) {
                EXPECT_EQ(stream.bytes(photo), records.bytes(photo));
                // When a row has a key, the left-out photograph reads empty from the row and is
                // fetched by key instead. Without a key, it stays in the row.
                EXPECT_EQ(later.bytes(photo),
                          later.key() >= 0 ? QByteArray() : records.bytes(photo));
                if (stream.key() >= 0) {
                    EXPECT_EQ(stream.bytesAt(stream.key(), photo), records.bytes(photo));
                    EXPECT_EQ(later.bytesAt(later.key(), photo), records.bytes(photo));
                }
            }
        }
        EXPECT_GT(rows, 0);
        EXPECT_FALSE(stream.next());
        EXPECT_FALSE(stream.failed());
    }
    hv::data::RowStream refused;
    EXPECT_FALSE(refused.open(connection, QStringLiteral("select * from 没有这个表")));
    EXPECT_FALSE(refused.error().isEmpty());
    // A text with two statements is refused with its own message, and the refused stream gives no
    // rows.
    EXPECT_FALSE(refused.open(connection, QStringLiteral("select 1; select 2")));
    EXPECT_EQ(refused.error(), QStringLiteral("一次只能执行一条语句！"));
    EXPECT_FALSE(refused.next());
}
