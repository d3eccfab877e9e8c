#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "runtime/core/settings.h"
#include "runtime/data/connection.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/file_dialog.h"
#include "runtime/forms/message_box.h"
#include "runtime/forms/program.h"
#include "runtime/report/page_layout.h"
#include "runtime/report/pdf_photos.h"
#include "runtime/report/report.h"
#include "tests/support/build_paths.h"
#include "tests/support/forms_harness.h"
#include "tests/support/full_disk.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/program_skin.h"
#include "tests/support/user_input.h"

namespace {

using hv::report::Report;

class ReportTest : public hv::test::ProgramFolderTest {
  public:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(db.open(databasePath(), password()));
    }

    QString templateFile(const QString& json) {
        const QString path = out.path() + QStringLiteral("/t.grf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
        return path;
    }

    // Renders and returns the text of the PDF.
    QString render(Report& report, const QString& sql) {
        report.setConnectionText(hv::data::reportConnectionText(folder(), password()));
        report.setQuery(sql);
        pdf = out.path() + QStringLiteral("/r.pdf");
        EXPECT_TRUE(report.renderToPdf(pdf));
        return hv::test::pdfText(pdf);
    }

    // Believers "信徒1" … "信徒<count>", numbered from 1, in one transaction.
    void addBelievers(int count) {
        ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
        for (int n = 1; n <= count; ++n) {
            ASSERT_TRUE(db.execute(
                QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名) values (?, ?)"),
                {n, QStringLiteral("信徒%1").arg(n)}));
        }
        ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    }

    // The believers' report over every believer, on this folder's database.
    void believersReport(Report& report) {
        ASSERT_TRUE(
            report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
        report.setConnectionText(hv::data::reportConnectionText(folder(), password()));
        report.setQuery(QStringLiteral("select * from 人员管理_信徒人员管理 "));
    }

    QTemporaryDir out;
    QString pdf;
    hv::data::数据库连接 db;
};

// Positions of the texts in the report, -1 for a missing one.
QList<qsizetype> positions(const QString& text, const QStringList& wanted) {
    QList<qsizetype> found;
    for (const QString& w : wanted) {
        found << text.indexOf(w);
    }
    return found;
}

TEST_F(ReportTest, EveryRowInStoredOrderUnderTitleAndBoxes) {
    for (const char* name : {"丙三", "甲一", "乙二"}) {
        ASSERT_TRUE(db.execute(
            QStringLiteral(
                "insert into 人员管理_信徒人员管理 (编号, 姓名, 婚姻情况) values (1, ?, ?)"),
            {QString::fromUtf8(name), QStringLiteral("已婚")}));
    }
    Report report;
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
    report.setTitle(QStringLiteral("信徒人员管理"));
    int initialised = 0;
    report.setInitializeHandler([&](Report& started) {
        ++initialised;
        started.setStaticBoxText(QStringLiteral("系统信息"), QStringLiteral("教会名称：测试堂"));
        started.setStaticBoxText(QStringLiteral("不存在"), QStringLiteral("看不见"));
    });
    const QString text = render(report, QStringLiteral("select * from 人员管理_信徒人员管理 "));
    EXPECT_EQ(initialised, 1);
    const QList<qsizetype> at =
        positions(text, {"信徒人员管理", "教会名称：测试堂", "婚姻情况", "丙三", "甲一", "乙二"});
    for (qsizetype p : at) {
        EXPECT_GE(p, 0) << text.toStdString();
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("看不见")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计：3 条")));
}

TEST_F(ReportTest, PhotoTemplateDrawsEachPicture) {
    QFile picture(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray photo = picture.readAll();
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (?, ?, ?)"),
            {n, QStringLiteral("人%1").arg(n), n == 12 ? QByteArray() : photo}));
    }
    // Rows of one table are read by their key; rows of a compound select
    // keep their pictures as they are read.
    for (const char* query :
         {"select * from 人员管理_信徒人员管理 ",
          "select * from 人员管理_信徒人员管理 union all select * from 人员管理_信徒人员管理 "
          "where 0"}) {
        SCOPED_TRACE(query);
        Report report;
        ASSERT_TRUE(report.loadFromFile(hv::test::appDir() +
                                        QStringLiteral("/报表/信徒人员信息表_带照片.grf")));
        const QString text = render(report, QString::fromUtf8(query));
        EXPECT_TRUE(text.contains(QStringLiteral("人12")));
        EXPECT_EQ(hv::test::pdfImageCount(pdf), 11);  // the one without a photo draws none
    }
}

// A JPEG photograph goes into the PDF as its own bytes, colour or grey;
// other pictures, and a JPEG far finer than its cell, are drawn by the PDF
// engine (the fine one made smaller). Every object stays where the file's
// table says.
TEST_F(ReportTest, JpegPhotographsGoIntoThePdfAsTheirOwnBytes) {
    const auto encoded = [](const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    QImage grey(60, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        memset(grey.scanLine(y), y * 3, static_cast<size_t>(grey.width()));
    }
    QImage fine(1200, 1500, QImage::Format_RGB32);
    fine.fill(QColor(30, 90, 200));
    QFile colour(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg"));
    ASSERT_TRUE(colour.open(QIODevice::ReadOnly));
    const struct {
        QByteArray photo;
        bool ownBytes;
        int width, height;  // of the image in the PDF
        const char* colour;
    } cases[] = {
        {colour.readAll(), true, 120, 150, "rgb"},
        {encoded(grey, "JPEG"), true, 60, 80, "gray"},
        {encoded(grey.convertToFormat(QImage::Format_RGB32), "PNG"), false, 60, 80, "rgb"},
        {encoded(fine, "JPEG"), false, 0, 0, "rgb"},
    };
    constexpr int kEach = 9;  // rows of each picture: several pages
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 0; n < kEach * 4; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (?, ?, ?)"),
            {n + 1, QStringLiteral("人%1").arg(n + 1), cases[n % 4].photo}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    Report report;
    ASSERT_TRUE(report.loadFromFile(hv::test::appDir() +
                                    QStringLiteral("/报表/信徒人员信息表_带照片.grf")));
    const QString text = render(report, QStringLiteral("select * from 人员管理_信徒人员管理"));
    EXPECT_TRUE(text.contains(QStringLiteral("人36")));
    EXPECT_EQ(hv::test::pdfMisplacedObjects(pdf), QStringList());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const QList<hv::test::PdfImage> images = hv::test::pdfImages(pdf);
    ASSERT_EQ(images.size(), kEach * 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(saved.count(cases[c].photo), cases[c].ownBytes ? kEach : 0);
        const hv::test::PdfImage& image = images[c];  // the rows come in turn
        EXPECT_EQ(image.colour, QString::fromUtf8(cases[c].colour));
        if (cases[c].width > 0) {
            EXPECT_EQ(image.width, cases[c].width);
            EXPECT_EQ(image.height, cases[c].height);
        } else {
            EXPECT_LT(image.width, fine.width() / 2);
        }
    }
}

// The pass-through on a file as the PDF engine writes it: a photograph's
// image object takes the JPEG and the objects after it are found where the
// table says; an image object it does not know (a mask, a length that is
// not the data's) goes out as it came and fails the pass-through.
TEST(PdfPhotoPassThrough, SwapsKnownImageObjectsAndMovesTheTable) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray jpeg;
    QBuffer encoded(&jpeg);
    encoded.open(QIODevice::WriteOnly);
    image.save(&encoded, "JPEG");
    const hv::report::JpegFrame frame = hv::report::jpegFrame(jpeg);
    ASSERT_EQ(frame.size, QSize(30, 20));
    ASSERT_EQ(frame.components, 3);
    EXPECT_FALSE(hv::report::jpegFrame("\xff\xd8not a jpeg").valid());

    const QByteArray image2 =
        "2 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width 1\n/Height 1\n"
        "/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Length 3 0 R\n/Filter /DCTDecode\n>>\n"
        "stream\nabcd\nendstream\nendobj\n";
    const struct {
        QByteArray held;  // what the engine writes while the photograph is drawn
        bool swapped;
    } cases[] = {
        {image2 + "3 0 obj\n4\nendobj\n", true},
        {QByteArray(image2).replace("/Length", "/SMask 1 0 R\n/Length") + "3 0 obj\n4\nendobj\n",
         false},
        {image2 + "3 0 obj\n5\nendobj\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.constData());
        const QByteArray head = "%PDF-1.4\n1 0 obj\n<<\n/Type /Catalog\n>>\nendobj\n";
        const QByteArray after = "4 0 obj\n<<\n/Type /Pages\n>>\nendobj\n";
        const qsizetype table = head.size() + c.held.size() + after.size();
        const auto entry = [](qsizetype offset) {
            return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        };
        const QByteArray tail = "xref\n0 5\n0000000000 65535 f \n" + entry(9) + entry(head.size()) +
                                entry(head.size() + c.held.indexOf("3 0 obj")) +
                                entry(head.size() + c.held.size()) +
                                "trailer\n<<\n/Size 5\n/Root 1 0 R\n>>\nstartxref\n" +
                                QByteArray::number(table) + "\n%%EOF\n";
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/p.pdf");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        hv::report::PdfPhotoPassThrough photos(&out);
        photos.open(QIODevice::WriteOnly);
        photos.write(head);
        photos.photo(jpeg, frame);
        // Written in pieces, as the engine does.
        for (qsizetype at = 0; at < c.held.size(); at += 7) {
            photos.write(c.held.mid(at, 7));
        }
        photos.photoDrawn();
        photos.write(after);
        for (qsizetype at = 0; at < tail.size(); at += 5) {
            photos.write(tail.mid(at, 5));
        }
        photos.close();
        out.close();
        EXPECT_EQ(photos.failed(), !c.swapped);
        EXPECT_EQ(photos.complete(), c.swapped);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray pdf = written.readAll();
        EXPECT_EQ(pdf.contains(jpeg), c.swapped);
        EXPECT_EQ(pdf.contains(head + c.held + after), !c.swapped);
        EXPECT_EQ(hv::test::pdfMisplacedObjects(path), QStringList());
    }
}

TEST_F(ReportTest, GroupsSumTheirRowsWhateverTheRowOrder) {
    const struct {
        const char* source;
        const char* amount;
    } rows[] = {{"奉献", "10"}, {"什一", "5.5"}, {"奉献", "20"}, {"什一", "4.5"}, {"其他", "1"}};
    int n = 0;
    for (const auto& row : rows) {
        ASSERT_TRUE(
            db.execute(QStringLiteral("insert into 收入管理 (编号, 收入日期, 收入金额, 收入来源) "
                                      "values (?, '2009-03-0' || ?, ?, ?)"),
                       {++n, n, QString::fromUtf8(row.amount), QString::fromUtf8(row.source)}));
    }
    Report report;
    ASSERT_TRUE(report.loadFromFile(templateFile(QStringLiteral(
        R"({"columns": [{"field": "收入日期", "kind": "date", "width": 40},
                        {"field": "收入来源", "width": 40}, {"field": "收入金额", "width": 30}],
            "group": {"field": "收入来源", "sums": ["收入金额"]},
            "totals": {"count": true, "sums": ["收入金额"]}})"))));
    const QString text = render(
        report, QStringLiteral(
                    "select * from 收入管理 where 收入日期 >#2009-3-1# and 收入日期 <#2009-3-5#"));
    // Rows of 2 to 4 March: the groups in the order they first came.
    const QList<qsizetype> at = positions(text, {"什一 小计", "奉献 小计", "合计：3 条"});
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.toStdString();
    EXPECT_GE(at.first(), 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2009年3月2日")));
    EXPECT_FALSE(text.contains(QStringLiteral("其他")));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto lineWith = [&](const char* label) {
        for (const QString& line : lines) {
            if (line.contains(QString::fromUtf8(label))) {
                return line.simplified();
            }
        }
        return QString();
    };
    EXPECT_TRUE(lineWith("奉献 小计").endsWith(QStringLiteral(" 20")))
        << lineWith("奉献 小计").toStdString();
    EXPECT_TRUE(lineWith("什一 小计").endsWith(QStringLiteral(" 10")))
        << lineWith("什一 小计").toStdString();
    EXPECT_TRUE(lineWith("合计").endsWith(QStringLiteral(" 30"))) << lineWith("合计").toStdString();
}

// Reports longer than the rows the column widths are measured on: every row,
// every group's sum and the totals reach the PDF, with the groups read in
// turn (rows sorted on the group field) or read whole (any other order).
TEST_F(ReportTest, LongReportsPrintEveryRowAndEveryGroup) {
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    const QStringList sources = {"奉献", "什一", "感恩"};
    for (int n = 1; n <= 2500; ++n) {
        ASSERT_TRUE(
            db.execute(QStringLiteral("insert into 收入管理 (编号, 收入日期, 收入金额, 收入来源) "
                                      "values (?, '2009-03-01', ?, ?)"),
                       {n, QString::number(n), sources[n % 3]}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    const QString grouped = QStringLiteral(R"({"columns": [{"field": "编号", "width": 30},
                        {"field": "收入来源", "width": 40}, {"field": "收入金额", "width": 30}],
            "group": {"field": "收入来源", "sums": ["收入金额"]},
            "totals": {"count": true, "sums": ["收入金额"]}})");
    // The sums of n % 3 == 0, 1, 2 over 1..2500.
    const QString sums[] = {QStringLiteral("1042083"), QStringLiteral("1042917"),
                            QStringLiteral("1041250")};
    const struct {
        const char* query;
        QStringList groupOrder;
    } cases[] = {
        {"select * from 收入管理", {"什一 小计", "感恩 小计", "奉献 小计"}},
        {"select * from 收入管理 order by 收入来源", {"什一 小计", "奉献 小计", "感恩 小计"}},
        {"select * from 收入管理 order by 收入管理.\"收入来源\" desc, 编号",
         {"感恩 小计", "奉献 小计", "什一 小计"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        Report report;
        ASSERT_TRUE(report.loadFromFile(templateFile(grouped)));
        const QString text = render(report, QString::fromUtf8(c.query)).simplified();
        const QList<qsizetype> at = positions(text, c.groupOrder);
        EXPECT_GE(at.first(), 0);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        for (int g = 0; g < 3; ++g) {
            const qsizetype line = text.indexOf(sources[g] + QStringLiteral(" 小计"));
            EXPECT_TRUE(text.mid(line, 40).contains(sums[g])) << text.mid(line, 40).toStdString();
        }
        EXPECT_EQ(text.count(QStringLiteral(" 小计")), 3);
        EXPECT_TRUE(text.contains(QStringLiteral("合计：2500 条 3126250")));
        for (int n = 1; n <= 2500; n += 1249) {
            EXPECT_TRUE(text.contains(QStringLiteral(" %1 ").arg(n))) << n;
        }
    }
}

// The text a saved PDF gives back is the printed text: every character as
// itself (not a radical drawn alike), digits after Latin letters too.
TEST_F(ReportTest, SavedTextIsThePrintedText) {
    const QStringList values = {
        "信徒人员管理", "长址甲",  "第 1 页",      "日月一页", "w0001 w0002", "1e3",   "12.50元",
        "⼈员（部首）", "Ω 5μA ½", "１２３ＡＢＣ", "𠮷田",     "吉林路𠮷号",  "笑😀脸", "𠀋𠮷𡈽"};
    // Then every ideograph of the basic block, 120 to a row, in reports of
    // some 5,000 each (a PDF font of far more glyphs loses its text map in
    // Qt's PDF writer).
    QList<QStringList> reports = {values};
    for (char16_t c = 0x4E00; c <= 0x9FA5;) {
        QStringList rows;
        for (int row = 0; row < 44 && c <= 0x9FA5; ++row) {
            QString text;
            for (int n = 0; n < 120 && c <= 0x9FA5; ++n) {
                text += QChar(c++);
            }
            rows << text;
        }
        reports << rows;
    }
    for (const QStringList& rows : reports) {
        ASSERT_TRUE(db.execute(QStringLiteral("delete from 人员管理_信徒人员管理")));
        ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
        for (int n = 0; n < rows.size(); ++n) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, "
                                                  "家庭住址) values (?, '甲', ?)"),
                                   {n + 1, rows[n]}));
        }
        ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
        Report report;
        ASSERT_TRUE(report.loadFromFile(templateFile(QStringLiteral(
            R"({"columns": [{"field": "编号", "width": 20},
                            {"field": "家庭住址", "caption": "文本", "width": 200}]})"))));
        render(report, QStringLiteral("select * from 人员管理_信徒人员管理 order by 编号"));
        const QString raw = hv::test::pdfText(pdf, QStringLiteral("-raw"));
        if (&rows == &reports.first()) {
            // The maps back to text grew: every object is where the table says.
            EXPECT_EQ(hv::test::pdfMisplacedObjects(pdf), QStringList());
            const QStringList lines = raw.split(QLatin1Char('\n'));
            for (int n = 0; n < values.size(); ++n) {
                EXPECT_TRUE(lines.contains(QStringLiteral("%1 %2").arg(n + 1).arg(values[n])))
                    << values[n].toStdString();
            }
            continue;
        }
        // A row of ideographs wraps in its cell; its lines follow one another.
        QString flat = raw;
        flat.remove(QRegularExpression(QStringLiteral("[\\s\\d]")));
        for (const QString& row : rows) {
            EXPECT_TRUE(flat.contains(row)) << QString(row.front()).toStdString();
        }
    }
}

// A value that is no number is left out of the sums, and the lines say how
// many were left out.
TEST_F(ReportTest, SumsSayHowManyValuesWereNoNumber) {
    int n = 0;
    for (const char* amount : {"10.5", "无", "", "0.25"}) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into 收入管理 (编号, 收入日期, 收入金额, "
                                              "收入来源) values (?, '2009-03-01', ?, '奉献')"),
                               {++n, QString::fromUtf8(amount)}));
    }
    Report report;
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/财务收入分类汇总表.grf")));
    const QString text = render(report, QStringLiteral("select * from 收入管理")).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("奉献 小计（其中2笔金额不是数字，未计入）")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("合计：4 条（其中2笔金额不是数字，未计入）")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10.75"))) << text.toStdString();
}

// Every value shows whole: a column takes the page's free width its longest
// value needs, a value that cannot fit wraps in its cell, and the church line
// is set smaller or wraps instead of losing its ends.
TEST_F(ReportTest, ValuesAndTheChurchLineShowWhole) {
    const QString address =
        QStringLiteral("江苏省南京市鼓楼区中山北路二百八十八号院内东侧第三栋楼");
    ASSERT_TRUE(db.execute(
        QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 职务, 家庭住址, 受洗时间) "
                       "values (1, '张三', '执事', ?, '1991年2月13日')"),
        {address}));
    ASSERT_TRUE(
        db.execute(QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 受洗时间) "
                                  "values (2, '李四', '1992年12月23日')")));
    const QString street = QStringLiteral("中山北路二百八十八号");
    const struct {
        QString line;
        bool wraps;
    } lines[] = {
        // Wider than the page at the box's size, narrower at 70 % of it.
        {QStringLiteral("教会名称：南京市鼓楼区基督教恩典堂  地址：") + street.repeated(6) +
             QStringLiteral("  联系电话：025-88888888"),
         false},
        {QStringLiteral("教会名称：恩典堂  地址：") + street.repeated(12) +
             QStringLiteral("  联系电话：025-88888888"),
         true},
    };
    for (const auto& c : lines) {
        Report report;
        ASSERT_TRUE(
            report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
        report.setStaticBoxText(QStringLiteral("系统信息"), c.line);
        const QString text = render(report, QStringLiteral("select * from 人员管理_信徒人员管理"));
        for (const QString& whole :
             {QStringLiteral("1991年2月13日"), QStringLiteral("1992年12月23日")}) {
            EXPECT_TRUE(text.contains(whole)) << text.toStdString();
        }
        QString flat = text;
        flat.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(flat.contains(c.line.simplified().remove(QLatin1Char(' '))))
            << text.toStdString();
        EXPECT_EQ(text.simplified().contains(c.line.simplified()), !c.wraps) << text.toStdString();
        // The address wraps within its cell: every character is there, none elided.
        for (const QString& piece : {address.left(6), address.right(6)}) {
            EXPECT_TRUE(text.contains(piece)) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("…")));
    }
}

// Columns are as wide as their longest values over all the rows, not only
// the first ones read: a number, a phone and a code of a late row print whole
// and unbroken, a long address wraps in its cell, and the table spans the
// printable width.
TEST_F(ReportTest, LateLongValuesWidenTheirColumns) {
    const QString address =
        QStringLiteral("江苏省南京市鼓楼区中山北路八十八号").repeated(12).left(200);
    const QString phone = QStringLiteral("139000010000123");
    const QString number = QStringLiteral("12345678");
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 1200; ++n) {
        const bool longest = n == 1100;
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 联系电话, 家庭住址, "
                           "受洗时间) values (?, ?, ?, ?, '2009-03-01')"),
            {longest ? number.toInt() : n, QStringLiteral("信徒%1").arg(n),
             longest ? phone : QStringLiteral("13800138000"),
             longest ? address : QStringLiteral("南京")}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    Report report;
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
    render(report, QStringLiteral("select * from 人员管理_信徒人员管理 order by rowid"));
    const QList<hv::test::PdfWord> words = hv::test::pdfWords(pdf);
    const auto wordsOfPage = [&](int page) {
        QList<hv::test::PdfWord> found;
        for (const hv::test::PdfWord& word : words) {
            if (word.page == page) {
                found << word;
            }
        }
        return found;
    };
    // The page of the row 信徒1100 and the words beside it.
    int page = 0;
    double top = 0;
    for (const hv::test::PdfWord& word : words) {
        if (word.text == QStringLiteral("信徒1100")) {
            page = word.page;
            top = word.top;
        }
    }
    ASSERT_GT(page, 0);
    QStringList row;
    for (const hv::test::PdfWord& word : wordsOfPage(page)) {
        if (std::abs(word.top - top) < 1) {
            row << word.text;
        }
    }
    EXPECT_TRUE(row.contains(number)) << row.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(row.contains(phone)) << row.join(QLatin1Char('|')).toStdString();
    for (const hv::test::PdfWord& word : words) {
        // No piece of a number on a line of its own (the other rows' numbers
        // have at most four digits).
        if (word.text != number && word.text != phone) {
            EXPECT_FALSE(word.text.size() > 4 &&
                         (number.contains(word.text) || phone.contains(word.text)))
                << word.text.toStdString();
        }
    }
    QString flat = hv::test::pdfText(pdf, QStringLiteral("-raw"));
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(flat.contains(address));
    // The last column ends at the printable width's right edge (10 mm margins).
    double right = 0;
    for (const hv::test::PdfWord& word : wordsOfPage(1)) {
        if (word.text == QStringLiteral("受洗时间")) {
            right = word.right;
        }
    }
    const double pointsPerMm = 72 / 25.4;
    EXPECT_GT(right, (297 - 10 - 20) * pointsPerMm);
}

// One code far wider than its share of the page, in one row of 5,000,
// wraps inside its own cell: every other column keeps its width, no name
// or address wraps, and the report takes about as many pages as without it.
TEST_F(ReportTest, OneHugeCodeWrapsInItsOwnCellAlone) {
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 5000; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral(
                "insert into 人员管理_信徒人员管理 (编号, 姓名, 性别, 联系电话, 家庭住址, "
                "职业, 受洗时间) values (?, ?, '男', '13800138000', "
                "'江苏省南京市鼓楼区中山北路88号', '工人', '2009年3月1日')"),
            {n, QStringLiteral("宽%1").arg(n)}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    const auto pages = [this] {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        const QRegularExpressionMatch found =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                .match(QString::fromUtf8(info.readAllStandardOutput()));
        return found.captured(1).toInt();
    };
    const QString query = QStringLiteral("select * from 人员管理_信徒人员管理 order by rowid");
    Report plain;
    ASSERT_TRUE(
        plain.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
    render(plain, query);
    const int withoutCode = pages();
    ASSERT_GT(withoutCode, 50);

    ASSERT_TRUE(
        db.execute(QStringLiteral("update 人员管理_信徒人员管理 set 职业 = ? where 编号 = 4600"),
                   {QStringLiteral("X").repeated(150) + QStringLiteral("9").repeated(150)}));
    Report withCode;
    ASSERT_TRUE(
        withCode.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
    render(withCode, query);
    EXPECT_LE(pages(), withoutCode + 2);
    const QList<hv::test::PdfWord> words = hv::test::pdfWords(pdf);
    int names = 0;
    for (const hv::test::PdfWord& word : words) {
        EXPECT_NE(word.text, QStringLiteral("宽")) << "a name wrapped on page " << word.page;
        names += word.text.startsWith(QStringLiteral("宽")) ? 1 : 0;
    }
    EXPECT_EQ(names, 5000);
    int addresses = 0;
    for (const hv::test::PdfWord& word : words) {
        addresses += word.text == QStringLiteral("江苏省南京市鼓楼区中山北路88号") ? 1 : 0;
    }
    EXPECT_EQ(addresses, 5000);
}

// Where a cell's lines break: beside a space or a Chinese character, never
// inside a number, a code or a date, 年月日 included, nor before closing or
// after opening punctuation; only a word wider than the whole line breaks
// inside. A caption's lines break only between its words.
TEST(ReportLines, BreakBesideWordsNeverInsideNumbersCodesOrDates) {
    QImage device(1, 1, QImage::Format_RGB32);
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(40);
    font.setStyleStrategy(QFont::PreferNoShaping);
    const hv::report::TextMeasure measure(font, &device);
    const struct {
        const char* text;
        const char* width;  // the line is as wide as this text
        QStringList lines;
    } cases[] = {
        {"受洗2001年12月31日", "受洗2001年12月31", {"受洗", "2001年12月31日"}},
        {"生于1999年1月", "生于1999年", {"生于", "1999年1月"}},
        {"受洗于2001-12-31", "受洗于2001-12", {"受洗于", "2001-12-31"}},
        {"合计12345678元", "合计1234567", {"合计", "12345678元"}},
        {"编号甲乙HV-2020-0001", "编号甲乙HV-2020", {"编号甲乙", "HV-2020-0001"}},
        {"中山北路二百号", "中山北路", {"中山北路", "二百号"}},
        {"2001年12月31日", "2001年12", {"2001年12", "月31日"}},
        // No line starts with closing punctuation or ends with opening.
        {"中山北路、汉中路", "中山北路", {"中山北", "路、汉中", "路"}},
        {"住址（南京）", "住址（", {"住址", "（南", "京）"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        QStringList lines;
        measure.lines(text, measure.widest(QString::fromUtf8(c.width)),
                      [&](QStringView line) { lines << line.toString(); });
        EXPECT_EQ(lines, c.lines) << lines.join(QLatin1Char('|')).toStdString();
    }
    // The widest word: what a column must hold for no line to split it.
    EXPECT_EQ(measure.widestPiece(QStringLiteral("受洗于2001年12月31日上午")),
              measure.widest(QStringLiteral("2001年12月31日")));
    // A caption breaks only between the words it contains.
    const hv::report::TextMeasure caption(font, &device, hv::report::TextMeasure::Breaks::Words);
    EXPECT_EQ(caption.widestPiece(QStringLiteral("婚姻情况")),
              caption.widest(QStringLiteral("婚姻情况")));
    QStringList lines;
    caption.lines(QStringLiteral("受洗 时间"), caption.widest(QStringLiteral("受洗时")),
                  [&](QStringView line) { lines << line.toString(); });
    EXPECT_EQ(lines, QStringList({"受洗 ", "时间"}));
}

// A full page of long values: a date written in Chinese and a long number
// print whole in their columns, each column holding its widest word; the
// category summary's subtotal and totals labels print whole, wrapped in
// their room, their rows grown.
TEST_F(ReportTest, DatesNumbersAndSumLabelsPrintWhole) {
    const QString date = QStringLiteral("2001年12月31日");
    const QString phone = QStringLiteral("008613800138000");
    const QString wide = QStringLiteral("南京市鼓楼区中山北路");
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 30; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral(
                "insert into 人员管理_诗班人员管理 (编号, 姓名, 性别, 职务, 年龄, 联系电话, "
                "家庭住址, 婚姻情况, 籍贯, 学历, 职业, 侍奉类别, 侍奉岗位, 受洗情况, 受洗时间) "
                "values (?, ?, '男', ?, '40', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {n, QStringLiteral("信徒%1").arg(n), wide, n == 30 ? phone : QStringLiteral("139"),
             wide.repeated(3), wide, wide, wide, wide, wide, wide, wide,
             n == 30 ? date : QStringLiteral("2001年1月1日")}));
    }
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 收入管理 (编号, 收入日期, 收入金额, 收入来源, 经手人, "
                           "审核, 备注) values (?, '2009-03-01', ?, '奉献', ?, ?, ?)"),
            {n, n <= 10 ? QStringLiteral("无") : QStringLiteral("5"), wide, wide,
             wide.repeated(8)}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    {
        Report report;
        ASSERT_TRUE(
            report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/诗班人员信息表.grf")));
        const QString text = render(report, QStringLiteral("select * from 人员管理_诗班人员管理"));
        for (const QString& whole : {date, phone, QStringLiteral("2001年1月1日")}) {
            EXPECT_TRUE(text.contains(whole)) << whole.toStdString() << "\n" << text.toStdString();
        }
    }
    Report report;
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/财务收入分类汇总表.grf")));
    render(report, QStringLiteral("select * from 收入管理 order by 收入来源"));
    QString flat = hv::test::pdfText(pdf, QStringLiteral("-raw"));
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& label : {QStringLiteral("奉献小计（其中10笔金额不是数字，未计入）"),
                                 QStringLiteral("合计：12条（其中10笔金额不是数字，未计入）")}) {
        EXPECT_TRUE(flat.contains(label)) << label.toStdString() << "\n" << flat.toStdString();
    }
    EXPECT_FALSE(flat.contains(QStringLiteral("…")));
}

// Free text of 100 to 200 characters beside codes, dates, amounts and
// names: every code, date and amount prints whole once a row, the free text
// gets the width they leave (at least 40 mm: a few lines for 200
// characters), each row is as tall as its text's lines there and no
// taller, and the report takes no more pages than those lines fill.
TEST_F(ReportTest, LongFreeTextTakesTheWidthLeftAndFewPages) {
    const QString remark = QStringLiteral(
        "此笔定期存款为教会建堂专项基金，到期后连本带息转入建堂账户，"
        "须经堂委会决议并由两位同工共同办理支取手续，存单原件交由会计保管。");
    const QString people = QStringLiteral(
        "张明、李华、王芳、赵丽、陈刚、刘洋、杨帆、黄敏、周杰、吴磊、徐静、孙伟、马超、朱琳、"
        "胡军、郭涛、何平、高峰、林霞、罗斌、欧阳志远、司马光明、诸葛晓燕、上官文华、");
    const QString date = QStringLiteral("2001年12月31日");
    const struct {
        const char* table;
        const char* templateName;
        const char* number;  // the first column's field, numbering the rows
        QStringList fields;  // the other fields set, the free text's last
        QStringList values;
        QString freeText;
        QStringList whole;  // printed whole, once a row
    } cases[] = {
        {"存款管理",
         "财务存款信息表.grf",
         "存款编号",
         {"支票编号", "是否已到期", "存款日期", "存入金额", "存入年限", "存款银行", "利率",
          "存款人", "到期日期", "到期利息", "存款帐号", "备注"},
         {"ZP20011231000171", "√", "2001-12-31", "123456789012.89", "5", "中国工商银行", "3.25",
          "欧阳志远", "2006年12月31日", "12345.67", "622202120200123456"},
         remark,
         {"ZP20011231000171", date, "123456789012.89", "3.25", "2006年12月31日", "12345.67",
          "622202120200123456"}},
        {"圣工管理_主日圣工",
         "主日圣工信息表.grf",
         "编号",
         {"日期", "是否圣餐记念", "晨祷领会人", "晨祷开始时间", "晨祷结束时间", "早上教唱诗歌人",
          "早上教唱诗歌", "早上弹琴", "早上领会", "早上证道", "早上结束祷告", "晚上教唱诗歌人",
          "晚上教唱诗歌", "晚上弹琴", "晚上领会", "晚上证道", "晚上结束祷告", "参加晨祷人员"},
         {date, "是", "欧阳志远", "06:30", "07:30", "司马光明", "奇异恩典", "诸葛晓燕", "欧阳志远",
          "上官文华", "司马光明", "诸葛晓燕", "你真伟大", "诸葛晓燕", "欧阳志远", "上官文华",
          "司马光明"},
         people,
         {date, "06:30", "07:30"}},
    };
    // The report's text at 1,200 dpi, in mm.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(47244);
    device.setDotsPerMeterY(47244);
    const double dpmm = 1200 / 25.4;
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(static_cast<int>(3.2 * dpmm));
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QFontMetricsF text(font, &device);
    const double lineHeight = text.lineSpacing() / dpmm;
    const double points = 72 / 25.4;
    const int rows = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        QStringList texts;
        ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
        for (int n = 1; n <= rows; ++n) {
            texts << c.freeText.repeated(5).left(100 + n * 37 % 101);
            QVariantList bound = {n};
            for (const QString& value : c.values) {
                bound << value;
            }
            bound << texts.back();
            ASSERT_TRUE(db.execute(
                QStringLiteral("insert into %1 (%2, %3) values (?%4)")
                    .arg(table, QString::fromUtf8(c.number), c.fields.join(QStringLiteral(", ")),
                         QStringLiteral(", ?").repeated(c.fields.size())),
                bound));
        }
        ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
        Report report;
        ASSERT_TRUE(report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/") +
                                        QString::fromUtf8(c.templateName)));
        render(report, QStringLiteral("select * from ") + table);
        const QList<hv::test::PdfWord> words = hv::test::pdfWords(pdf);
        int printedPages = 0;
        QHash<QString, int> printed;
        for (const hv::test::PdfWord& word : words) {
            printed[word.text] += 1;
            printedPages = std::max(printedPages, word.page);
        }
        for (const QString& value : c.whole) {
            EXPECT_EQ(printed.value(value), rows) << value.toStdString();
        }
        // The free text's lines: the words at its column's left, row by row.
        double freeLeft = -1;
        for (const hv::test::PdfWord& word : words) {
            if (word.page == 1 && word.text.size() > 1 && texts.front().startsWith(word.text)) {
                freeLeft = word.left;
            }
        }
        ASSERT_GT(freeLeft, 0);
        QList<hv::test::PdfWord> column;
        for (const hv::test::PdfWord& word : words) {
            if (std::abs(word.left - freeLeft) < 1) {
                column << word;
            }
        }
        std::stable_sort(column.begin(), column.end(), [](const auto& a, const auto& b) {
            return std::tie(a.page, a.top) < std::tie(b.page, b.top);
        });
        // Each row's first line and how many it has.
        std::vector<std::pair<const hv::test::PdfWord*, int>> found;
        QString sofar;
        for (const hv::test::PdfWord& line : column) {
            const auto n = static_cast<qsizetype>(found.size()) - (sofar.isEmpty() ? 0 : 1);
            if (n == rows || !texts[n].startsWith(sofar + line.text)) {
                continue;  // a caption
            }
            if (sofar.isEmpty()) {
                found.push_back({&line, 0});
            }
            sofar += line.text;
            ++found.back().second;
            if (sofar == texts[n]) {
                sofar.clear();
            }
        }
        ASSERT_EQ(found.size(), static_cast<size_t>(rows));
        double filled = 0;
        int pages = 1;
        for (int n = 0; n < rows; ++n) {
            SCOPED_TRACE(n + 1);
            const auto [first, lines] = found[n];
            // No taller than its lines and the padding.
            if (n + 1 < rows && found[n + 1].first->page == first->page) {
                EXPECT_LE(found[n + 1].first->top - first->top,
                          (lines * lineHeight + 1) * points + 0.5);
            }
            // At least 40 mm wide: its lines there, one more for a line
            // broken early.
            const double fewLines =
                std::ceil(text.horizontalAdvance(texts[n]) / dpmm / (40 - 2)) + 1;
            EXPECT_LE(lines, fewLines);
            // Pages of 190 mm less 50 for the title, boxes, captions and foot.
            const double height = std::max(7.0, fewLines * lineHeight + 1);
            if (filled + height > 190 - 50) {
                ++pages;
                filled = 0;
            }
            filled += height;
        }
        EXPECT_LE(printedPages, pages);
    }
}

// Subtotals and totals wider than every amount above them print whole, each
// on one line and in its column, beside free text that wraps.
TEST_F(ReportTest, SubtotalsAndTotalsPrintOnOneLineInTheirColumn) {
    const QString use = QStringLiteral("购买诗歌本与圣经分发给新来的慕道朋友").repeated(3);
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 12; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 支出管理 (编号, 支出日期, 支出金额, 支出用途, 支出分类, "
                           "经手人, 审核, 备注) values (?, '2024-12-31', '99999.99', ?, ?, "
                           "'张三', '李四', ?)"),
            {n, use, n % 2 == 1 ? QStringLiteral("圣工") : QStringLiteral("日常"),
             use.repeated(2)}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    const struct {
        const char* templateName;
        const char* query;
        QStringList sums;  // as printed, top to bottom
    } cases[] = {
        {"财务支出信息表.grf", "select * from 支出管理", {"1199999.88"}},
        {"财务支出分类汇总表.grf",
         "select * from 支出管理 order by 支出分类",
         {"599999.94", "599999.94", "1199999.88"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        Report report;
        ASSERT_TRUE(report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/") +
                                        QString::fromUtf8(c.templateName)));
        render(report, QString::fromUtf8(c.query));
        static const QRegularExpression amount(QStringLiteral("^\\d+\\.\\d+$"));
        double column = -1;  // where the amounts' column starts
        QStringList sums;
        for (const hv::test::PdfWord& word : hv::test::pdfWords(pdf)) {
            if (word.text == QStringLiteral("支出金额")) {
                column = word.left;
            } else if (word.text.size() > 8 && amount.match(word.text).hasMatch()) {
                sums << word.text;
                EXPECT_NEAR(word.left, column, 0.5) << word.text.toStdString();
            }
        }
        EXPECT_EQ(sums, c.sums);
    }
}

// A roster whose two columns hold long codes: names, posts and marriages
// stay whole, as do every date, number and caption, while the codes and
// the free text wrap; no line starts with closing punctuation; 60 rows
// take a few pages.
TEST_F(ReportTest, LongCodesLeaveNamesDatesNumbersAndCaptionsWhole) {
    const QString address = QStringLiteral("鼓楼区中山北路、汉中路；地铁站旁。");
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 60; ++n) {
        const QString code = QStringLiteral("HV-%1-").arg(n, 4, 10, QLatin1Char('0')) +
                             QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").left(27);
        ASSERT_TRUE(db.execute(
            QStringLiteral(
                "insert into 人员管理_诗班人员管理 (编号, 姓名, 性别, 职务, 年龄, 联系电话, "
                "家庭住址, 婚姻情况, 籍贯, 学历, 职业, 侍奉类别, 侍奉岗位, 受洗情况, 受洗时间) "
                "values (?, '司马光明', '男', '副执事长', '45', '13800138000', ?, '已婚', ?, "
                "'大学', '教师', ?, '司琴', '已受洗', '2024年12月31日')"),
            {1000000000 + n, address, code, code}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    Report report;
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/诗班人员信息表.grf")));
    render(report, QStringLiteral("select * from 人员管理_诗班人员管理 order by 编号"));
    QHash<QString, int> whole;
    int pages = 0;
    for (const hv::test::PdfWord& word : hv::test::pdfWords(pdf)) {
        whole[word.text] += 1;
        pages = std::max(pages, word.page);
        EXPECT_FALSE(QStringLiteral("、。，；：？！）").contains(word.text.front()))
            << word.text.toStdString() << " on page " << word.page;
    }
    const struct {
        const char* value;
        int count;
    } values[] = {{"司马光明", 60},       {"副执事长", 60},  {"已婚", 60},
                  {"2024年12月31日", 60}, {"1000000001", 1}, {"1000000060", 1}};
    for (const auto& [value, count] : values) {
        EXPECT_EQ(whole.value(QString::fromUtf8(value)), count) << value;
    }
    for (const char* caption : {"编号", "性别", "婚姻情况", "侍奉类别", "受洗时间"}) {
        EXPECT_EQ(whole.value(QString::fromUtf8(caption)), pages) << caption;
    }
    EXPECT_LE(pages, 12);
}

// A value far taller than a page continues on the pages after, every
// character of it in order; the other cells of its row, its group's
// subtotal and the totals all appear; nothing stands under the foot line.
TEST_F(ReportTest, RowsTallerThanAPageContinueOnTheNextPages) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto longValue = [&](int length) {
        QString value;
        for (int i = 0; i < length; ++i) {
            value += letters[(i * 7 + i / 26) % 26];
        }
        return value;
    };
    const struct {
        const char* table;
        const char* templateName;
        const char* field;
        int length;
        int copies;  // how often the value is printed (a group key: row and subtotal)
        QStringList others;
    } cases[] = {
        {"人员管理_信徒人员管理",
         "信徒人员信息表.grf",
         "家庭住址",
         2000,
         1,
         {"张三", "李四", "1991年2月13日", "合计：2 条"}},
        {"人员管理_信徒人员管理",
         "信徒人员信息表.grf",
         "家庭住址",
         40000,
         1,
         {"张三", "李四", "1991年2月13日", "合计：2 条"}},
        {"圣工管理_主日圣工",
         "主日圣工信息表.grf",
         "参加晨祷人员",
         2000,
         1,
         {"张三", "李四", "合计：2 条"}},
        {"圣工管理_主日圣工",
         "主日圣工信息表.grf",
         "早上证道",
         10000,
         1,
         {"张三", "李四", "合计：2 条"}},
        {"支出管理",
         "财务支出分类汇总表.grf",
         "支出分类",
         10000,
         2,
         {"2009年3月1日", "李四", "12.34", "小计", "合计：2 条", "22.34"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.length));
        const QString table = QString::fromUtf8(c.table);
        const QString value = longValue(c.length);
        ASSERT_TRUE(db.execute(QStringLiteral("delete from ") + table));
        const QString field = QString::fromUtf8(c.field);
        if (table == QStringLiteral("支出管理")) {
            ASSERT_TRUE(db.execute(
                QStringLiteral("insert into 支出管理 (编号, 支出日期, 支出金额, 支出分类, 经手人) "
                               "values (7, '2009-03-01', '12.34', ?, '张三'), "
                               "(8, '2009-03-02', '10', '办公', '李四')"),
                {value}));
        } else {
            const QString dateField = table.startsWith(QStringLiteral("人员"))
                                          ? QStringLiteral("受洗时间")
                                          : QStringLiteral("日期");
            const QString person = table.startsWith(QStringLiteral("人员"))
                                       ? QStringLiteral("姓名")
                                       : QStringLiteral("晨祷领会人");
            ASSERT_TRUE(
                db.execute(QStringLiteral("insert into %1 (编号, %2, %3, %4) values "
                                          "(7, ?, '张三', ?), (8, ?, '李四', '')")
                               .arg(table, dateField, person, field),
                           {dateField == QStringLiteral("日期") ? QStringLiteral("2009-03-01")
                                                                : QStringLiteral("1991年2月13日"),
                            value,
                            dateField == QStringLiteral("日期") ? QStringLiteral("2009-03-02")
                                                                : QStringLiteral("1992年1月1日")}));
        }
        Report report;
        ASSERT_TRUE(report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/") +
                                        QString::fromUtf8(c.templateName)));
        const QString text = render(report, QStringLiteral("select * from ") + table);
        for (const QString& other : c.others) {
            EXPECT_TRUE(text.contains(other)) << other.toStdString();
        }
        QList<hv::test::PdfWord> words = hv::test::pdfWords(pdf);
        std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
            return std::tie(a.page, a.top, a.left) < std::tie(b.page, b.top, b.left);
        });
        QString printed;
        const double pointsPerMm = 72 / 25.4;
        for (const hv::test::PdfWord& word : words) {
            for (const QChar ch : word.text) {
                if (letters.contains(ch)) {
                    printed += ch;
                }
            }
            // Under the foot line (10 mm margin, 8 mm foot) only the page number.
            if (word.bottom > word.pageHeight - 18 * pointsPerMm + 1) {
                EXPECT_TRUE(
                    word.text == QStringLiteral("第") || word.text == QStringLiteral("页") ||
                    QRegularExpression(QStringLiteral("^\\d+$")).match(word.text).hasMatch())
                    << "page " << word.page << ": " << word.text.toStdString();
            }
        }
        EXPECT_EQ(printed, value.repeated(c.copies));
    }
}

// The preview shows its pages as they come into view, pages through them,
// and saves them as a PDF.
TEST_F(ReportTest, PreviewPagesThroughTheReportAndSavesIt) {
    addBelievers(60);
    Report report;
    believersReport(report);
    report.setTitle(QStringLiteral("信徒人员管理"));
    const QString saved = out.path() + QStringLiteral("/预览");
    hv::forms::setFileDialogResponder([&](bool saving, const QString&) {
        EXPECT_TRUE(saving);
        return saved;
    });
    bool shown = false;
    hv::forms::setModalHook([&](QDialog& preview) {
        shown = true;
        EXPECT_EQ(preview.objectName(), QStringLiteral("打印预览窗口"));
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("信徒人员管理"));
        const auto* page = preview.findChild<QLabel*>(QStringLiteral("页码"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->text().contains(QStringLiteral("第 1 页，共 3 页")))
            << page->text().toStdString();
        // The page on screen is drawn: more than a blank sheet.
        const QImage drawn = preview.findChild<QAbstractScrollArea*>(QStringLiteral("页面"))
                                 ->viewport()
                                 ->grab()
                                 .toImage();
        int dark = 0;
        for (int y = 0; y < drawn.height(); y += 2) {
            for (int x = 0; x < drawn.width(); x += 2) {
                dark += qGray(drawn.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 100);
        for (const char* action : {"下一页", "下一页", "下一页", "保存为PDF"}) {
            preview.findChild<QAction*>(QString::fromUtf8(action))->trigger();
        }
        EXPECT_TRUE(page->text().contains(QStringLiteral("第 3 页"))) << page->text().toStdString();
        preview.findChild<QAction*>(QStringLiteral("关闭"))->trigger();
    });
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    hv::forms::setFileDialogResponder(nullptr);
    EXPECT_TRUE(shown);
    const QString text = hv::test::pdfText(saved + QStringLiteral(".pdf"));
    for (const char* name : {"信徒1", "信徒60", "第3页", "合计：60 条"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    }
}

// A long report's preview shows its first pages at once and lays out the
// rest while it waits; what it then saves holds every page.
TEST_F(ReportTest, PreviewLaysOutTheRestWhileItWaits) {
    addBelievers(3000);
    Report report;
    believersReport(report);
    const QString saved = out.path() + QStringLiteral("/预览.pdf");
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return saved; });
    QString first;
    QString last;
    hv::forms::setModalHook([&](QDialog& preview) {
        const auto* page = preview.findChild<QLabel*>(QStringLiteral("页码"));
        first = page->text();
        for (int turn = 0; turn < 10000 && !page->text().contains(QStringLiteral("共")); ++turn) {
            QCoreApplication::processEvents();
        }
        last = page->text();
        preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
        preview.reject();
    });
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    hv::forms::setFileDialogResponder(nullptr);
    EXPECT_TRUE(first.contains(QStringLiteral("已排"))) << first.toStdString();
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("共 (\\d+) 页")).match(last);
    ASSERT_TRUE(pages.hasMatch()) << last.toStdString();
    const int count = pages.captured(1).toInt();
    const QString text = hv::test::pdfText(saved).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页").arg(count)));
    EXPECT_FALSE(text.contains(QStringLiteral("第%1页").arg(count + 1)));
    for (const char* name : {"信徒1", "信徒3000", "合计：3000条"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    }
}

// Saving a long report shows its progress and stops on 取消, or on closing
// the preview once the user agrees: no file is left, and a stopped window
// can save again.
TEST_F(ReportTest, SavingShowsProgressAndStopsWithoutAFile) {
    addBelievers(20000);
    const struct {
        const char* stopBy;
        bool existing;  // a file stood at the path before: it stays as it was
    } cases[] = {{"取消", false}, {"关闭", false}, {"取消", true}};
    for (const auto& [stopBy, existing] : cases) {
        SCOPED_TRACE(::testing::Message() << stopBy << (existing ? " over a file" : ""));
        Report report;
        believersReport(report);
        const QString saved = out.path() + QStringLiteral("/停止.pdf");
        QFile::remove(saved);
        const QByteArray before("%PDF-1.4 earlier report");
        if (existing) {
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        hv::forms::setFileDialogResponder([&](bool, const QString&) { return saved; });
        QStringList asked;
        hv::forms::setMessageResponder([&](const hv::forms::MessageRecord& box) {
            asked << box.text;
            return hv::forms::MessageAnswer::Yes;
        });
        QStringList progress;
        bool closed = false;
        hv::forms::setModalHook([&](QDialog& preview) {
            auto* page = preview.findChild<QLabel*>(QStringLiteral("页码"));
            // Stops once the label has told of ten pages saved.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                const QRegularExpressionMatch done =
                    QRegularExpression(QStringLiteral("正在保存：第 (\\d+) 页"))
                        .match(page->text());
                if (done.hasMatch() && done.captured(1).toInt() >= 10 && progress.isEmpty()) {
                    progress << page->text();
                    preview.findChild<QAction*>(QString::fromUtf8(stopBy))->trigger();
                }
            });
            watch.start(1);
            preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
            watch.stop();
            closed = !preview.isVisible();
            if (!closed) {
                EXPECT_TRUE(page->text().startsWith(QStringLiteral(" 第 1 页")))
                    << page->text().toStdString();
                EXPECT_TRUE(preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->isEnabled());
                preview.reject();
            }
        });
        report.showPreview(nullptr);
        hv::forms::setModalHook(nullptr);
        hv::forms::setFileDialogResponder(nullptr);
        hv::forms::setMessageResponder(nullptr);
        ASSERT_EQ(progress.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("第 \\d+ 页，(共|已排) \\d+ 页"))
                        .match(progress.first())
                        .hasMatch())
            << progress.first().toStdString();
        if (existing) {
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
        } else {
            EXPECT_FALSE(QFile::exists(saved));
        }
        EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("停止.pdf.*")}, QDir::Files),
                  QStringList());  // no temporary left either
        EXPECT_EQ(asked.size(), QString::fromUtf8(stopBy) == QStringLiteral("关闭") ? 1 : 0)
            << asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(closed, QString::fromUtf8(stopBy) == QStringLiteral("关闭"));
    }
}

// While a report of photographs is saved, the preview goes on drawing its
// pages whole: the page in view is drawn during the save as it is after it.
TEST_F(ReportTest, ThePreviewDrawsItsPhotographsWhileItSaves) {
    QFile picture(hv::test::appDir() + QStringLiteral("/style/1/touxiang.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray photo = picture.readAll();
    ASSERT_TRUE(db.execute(QStringLiteral("BEGIN")));
    for (int n = 1; n <= 3000; ++n) {
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into 人员管理_信徒人员管理 (编号, 姓名, 照片) values (?, ?, ?)"),
            {n, QStringLiteral("信徒%1").arg(n), photo}));
    }
    ASSERT_TRUE(db.execute(QStringLiteral("COMMIT")));
    Report report;
    ASSERT_TRUE(report.loadFromFile(hv::test::appDir() +
                                    QStringLiteral("/报表/信徒人员信息表_带照片.grf")));
    report.setConnectionText(hv::data::reportConnectionText(folder(), password()));
    report.setQuery(QStringLiteral("select * from 人员管理_信徒人员管理 "));
    const QString saved = out.path() + QStringLiteral("/照片.pdf");
    hv::forms::setFileDialogResponder([&](bool, const QString&) { return saved; });
    QImage during;
    QImage after;
    hv::forms::setModalHook([&](QDialog& preview) {
        QWidget* page = preview.findChild<QAbstractScrollArea*>()->viewport();
        auto* label = preview.findChild<QLabel*>(QStringLiteral("页码"));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QRegularExpressionMatch done =
                QRegularExpression(QStringLiteral("正在保存：第 (\\d+) 页")).match(label->text());
            if (during.isNull() && done.hasMatch() && done.captured(1).toInt() >= 3) {
                during = page->grab().toImage();
                preview.findChild<QAction*>(QStringLiteral("取消"))->trigger();
            }
        });
        watch.start(1);
        preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
        after = page->grab().toImage();
        preview.reject();
    });
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    hv::forms::setFileDialogResponder(nullptr);
    ASSERT_FALSE(during.isNull());
    EXPECT_EQ(during, after);
}

// The room `style` gives a drop-down list's shown item: its edit field,
// less the pixel either side where Qt draws no text.
int itemRoom(const QComboBox& list, const QStyle& style) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.frame = list.hasFrame();
    option.subControls = QStyle::SC_All;
    return style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
               .width() -
           2;
}

// 打印 in the preview opens Qt's print dialog, in Chinese and under the
// program's skin, with every printer of its list whole ("打印到文件(PDF)"
// is shown, and the longest), the list inside the dialog.
TEST_F(ReportTest, ThePrintDialogShowsItsPrintersWhole) {
    ASSERT_TRUE(hv::forms::loadChineseTranslations());
    const hv::test::ProgramSkin skin;
    ASSERT_TRUE(skin.worn());
    // The skin frames the list; the style beneath it draws the shown item.
    const std::unique_ptr<QStyle> beneath(QStyleFactory::create(skin.styleBeneath()));
    ASSERT_NE(beneath, nullptr);
    addBelievers(3);
    Report report;
    believersReport(report);
    QStringList printers;
    hv::forms::setModalHook([&](QDialog& preview) {
        hv::forms::setModalHook([&](QDialog& dialog) {
            if (const auto* list = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
                for (int i = 0; i < list->count(); ++i) {
                    const QString printer = list->itemText(i);
                    printers << printer;
                    for (const QStyle* style : {list->style(), beneath.get()}) {
                        EXPECT_LE(list->fontMetrics().horizontalAdvance(printer),
                                  itemRoom(*list, *style))
                            << printer.toStdString() << " in " << style->name().toStdString();
                    }
                }
                EXPECT_TRUE(dialog.rect().contains(
                    QRect(list->mapTo(&dialog, QPoint(0, 0)), list->size())));
            }
            dialog.reject();
        });
        preview.findChild<QAction*>(QStringLiteral("打印"))->trigger();
        preview.reject();
    });
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    EXPECT_TRUE(printers.contains(QStringLiteral("打印到文件(PDF)")))
        << printers.join('|').toStdString();
}

// The pages chosen in the print dialog, printed to a file: their range or
// the page shown, the last first, and copies, collated or not; each page
// known by its foot line.
TEST_F(ReportTest, PrintingToAFileTakesThePagesTheDialogChose) {
    ASSERT_TRUE(hv::forms::loadChineseTranslations());
    addBelievers(200);
    Report report;
    believersReport(report);
    const struct {
        const char* name;
        int from, to;  // 0: every page, -1: the page shown (the third)
        bool reverse;
        int copies;
        bool collate;
        QList<int> pages;  // as printed
    } cases[] = {
        {"pages 2 to 3", 2, 3, false, 1, true, {2, 3}},
        {"last first", 2, 4, true, 1, true, {4, 3, 2}},
        {"two copies", 1, 2, false, 2, true, {1, 2, 1, 2}},
        {"two copies uncollated", 1, 2, false, 2, false, {1, 1, 2, 2}},
        {"the page shown", -1, 0, false, 1, true, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = out.path() + QStringLiteral("/打印.pdf");
        QFile::remove(path);
        hv::test::FormsHarness user;
        hv::forms::setModalHook([&](QDialog& preview) {
            const auto choose = [&](QDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                ASSERT_NE(printers, nullptr);
                printers->setCurrentIndex(printers->findText(QStringLiteral("打印到文件(PDF)")));
                dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(path);
                if (c.from < 0) {
                    dialog.findChild<QRadioButton*>(QStringLiteral("printCurrentPage"))->click();
                } else if (c.from > 0) {
                    dialog.findChild<QRadioButton*>(QStringLiteral("printRange"))->click();
                    dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(c.to);
                    dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(c.from);
                }
                dialog.findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(c.reverse);
                dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(c.copies);
                dialog.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(c.collate);
                hv::test::postClick(
                    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            };
            // The user's choices once the dialog waits for them.
            hv::forms::setModalHook(
                [&](QDialog& dialog) { QTimer::singleShot(0, &dialog, [&] { choose(dialog); }); });
            for (int turn = 0; turn < 2; ++turn) {
                preview.findChild<QAction*>(QStringLiteral("下一页"))->trigger();
            }
            preview.findChild<QAction*>(QStringLiteral("打印"))->trigger();
            preview.reject();
        });
        report.showPreview(nullptr);
        hv::forms::setModalHook(nullptr);
        EXPECT_EQ(user.texts(), QStringList());
        QList<int> printed;
        for (const hv::test::PdfWord& word : hv::test::pdfWords(path)) {
            if (word.text == QStringLiteral("第")) {
                printed << -1;  // the number follows
            } else if (!printed.isEmpty() && printed.last() == -1) {
                printed.last() = word.text.toInt();
            }
        }
        EXPECT_EQ(printed, c.pages);
    }
}

// Home and End, with Ctrl or without, go to the first and the last page;
// 上一页 and 下一页 are enabled only where there is such a page.
TEST_F(ReportTest, PreviewKeysGoToTheEndsAndButtonsActOnlyWhereTheyCan) {
    addBelievers(200);
    Report report;
    believersReport(report);
    QStringList seen;
    hv::forms::setModalHook([&](QDialog& preview) {
        auto* view = preview.findChild<QAbstractScrollArea*>(QStringLiteral("页面"));
        view->setFocus();
        const auto* label = preview.findChild<QLabel*>(QStringLiteral("页码"));
        const auto state = [&] {
            return label->text().trimmed() +
                   QStringLiteral(" 上一页:%1 下一页:%2")
                       .arg(preview.findChild<QAction*>(QStringLiteral("上一页"))->isEnabled())
                       .arg(preview.findChild<QAction*>(QStringLiteral("下一页"))->isEnabled());
        };
        // The pages laid out whole first, so that the count is final.
        for (int turn = 0; turn < 10000 && !label->text().contains(QStringLiteral("共")); ++turn) {
            QCoreApplication::processEvents();
        }
        seen << state();
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{Qt::Key_End, Qt::NoModifier},
                    {Qt::Key_Home, Qt::NoModifier},
                    {Qt::Key_End, Qt::ControlModifier},
                    {Qt::Key_PageUp, Qt::NoModifier},
                    {Qt::Key_Home, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys) {
            hv::test::postKey(view, key, modifiers);
            QCoreApplication::processEvents();
            seen << state();
        }
        preview.reject();
    });
    report.showPreview(nullptr);
    hv::forms::setModalHook(nullptr);
    ASSERT_EQ(seen.size(), 6);
    const QString last = seen[0].section(QLatin1Char(' '), 3, 3);
    EXPECT_EQ(seen, QStringList({"第 1 页，共 " + last + " 页 上一页:0 下一页:1",
                                 "第 " + last + " 页，共 " + last + " 页 上一页:1 下一页:0",
                                 "第 1 页，共 " + last + " 页 上一页:0 下一页:1",
                                 "第 " + last + " 页，共 " + last + " 页 上一页:1 下一页:0",
                                 "第 " + QString::number(last.toInt() - 1) + " 页，共 " + last +
                                     " 页 上一页:1 下一页:1",
                                 "第 1 页，共 " + last + " 页 上一页:0 下一页:1"}));
}

TEST_F(ReportTest, MissingTemplateOrFailingQueryStillPreviews) {
    Report report;
    EXPECT_FALSE(report.loadFromFile(out.path() + QStringLiteral("/missing.grf")));
    report.setTitle(QStringLiteral("无模板"));
    EXPECT_TRUE(render(report, QStringLiteral("select * from 收入管理"))
                    .contains(QStringLiteral("无模板")));
    ASSERT_TRUE(
        report.loadFromFile(hv::test::appDir() + QStringLiteral("/报表/信徒人员信息表.grf")));
    const QString text = render(report, QStringLiteral("select * from 没有这个表"));
    EXPECT_TRUE(text.contains(QStringLiteral("编号")));
    EXPECT_FALSE(text.contains(QStringLiteral("合计")));
    // A PDF that cannot be written is no success.
    EXPECT_FALSE(report.renderToPdf(out.path() + QStringLiteral("/no/such/folder/r.pdf")));
}

// A disk that fills while a PDF is written: saving from the preview,
// printing to a file and rendering each fail, leave no file behind and keep
// a file that stood at the path byte for byte.
TEST_F(ReportTest, AFullDiskLeavesNoPartialPdf) {
    addBelievers(60);
    Report report;
    believersReport(report);
    report.setTitle(QStringLiteral("信徒人员管理"));
    // Runs `act` in the preview and gives the messages it showed.
    const auto inPreview = [&](const std::function<void(QDialog&)>& act) {
        hv::test::FormsHarness user;
        hv::forms::setModalHook([&](QDialog& preview) {
            act(preview);
            preview.reject();
        });
        report.showPreview(nullptr);
        hv::forms::setModalHook(nullptr);
        return user.texts().join(QLatin1Char('|'));
    };
    const struct {
        const char* name;
        std::function<QString(const QString& path)> save;
        QString failed;
    } cases[] = {
        {"保存为PDF",
         [&](const QString& path) {
             hv::forms::setFileDialogResponder([&](bool, const QString&) { return path; });
             return inPreview([](QDialog& preview) {
                 preview.findChild<QAction*>(QStringLiteral("保存为PDF"))->trigger();
             });
         },
         QStringLiteral("保存失败！")},
        {"打印 to a file",
         [&](const QString& path) {
             return inPreview([&](QDialog& preview) {
                 hv::forms::setModalHook([&](QDialog& dialog) {
                     QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
                     printer->setOutputFormat(QPrinter::PdfFormat);
                     printer->setOutputFileName(path);
                     dialog.done(QDialog::Accepted);
                 });
                 preview.findChild<QAction*>(QStringLiteral("打印"))->trigger();
             });
         },
         QStringLiteral("打印失败！")},
        {"renderToPdf",
         [&](const QString& path) {
             return report.renderToPdf(path) ? QStringLiteral("saved") : QStringLiteral("failed");
         },
         QStringLiteral("failed")},
    };
    for (const auto& c : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? " over a file" : ""));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("报表.pdf"));
            if (existing) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("an older report");
            }
            // Enough for the PDF's first objects, not for its pages.
            // The message's own text, and why.
            const QString why =
                QStringLiteral("\r\n原因：") + QString::fromLocal8Bit(std::strerror(EFBIG));
            EXPECT_EQ(hv::test::withFileSizeLimit(8192, [&] { return c.save(path); }),
                      c.failed.endsWith(QStringLiteral("！")) ? c.failed + why : c.failed);
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                existing ? QStringList{"报表.pdf"} : QStringList());
            if (existing) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), QByteArray("an older report"));
            }
            // With room, the same steps write the whole report.
            EXPECT_EQ(c.save(path),
                      c.failed == QStringLiteral("failed") ? QStringLiteral("saved") : QString());
            EXPECT_TRUE(hv::test::pdfText(path).contains(QStringLiteral("信徒60")));
        }
    }
    hv::forms::setFileDialogResponder(nullptr);
}

}  // namespace
