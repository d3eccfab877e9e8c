// The record-module frame at scale: filling the main list of the believer
// roster, and one search of its find window with a criterion typed, at
// 1,000 to 100,000 believers with photographs.
//
//   build/bin/frame_benchmark

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "modules/frame/common.h"
#include "modules/frame/record_module.h"
#include "runtime/core/program_folder.h"
#include "runtime/core/settings.h"
#include "runtime/data/connection_texts.h"
#include "runtime/forms/report_list.h"
#include "runtime/report/report.h"

namespace {

using hv::data::OpenKind;

const QString kTable = QStringLiteral("人员管理_信徒人员管理");
const QList<hv::frame::ListColumn> kColumns =
    hv::frame::列表列({40, 50, 40, 80, 40, 80, 90, 60, 40, 40, 40, 60, 60, 60, 60});
const QStringList kCriteria = {"编号",     "姓名", "年龄",     "联系电话", "家庭住址",
                               "受洗时间", "性别", "职务",     "婚姻情况", "籍贯",
                               "学历",     "职业", "受洗情况", "侍奉类别"};

// A program folder per row count, filled once.
class Folder {
  public:
    static Folder& of(int rows) {
        static std::map<int, std::unique_ptr<Folder>> made;
        auto& slot = made[rows];
        if (!slot) {
            slot.reset(new Folder(rows));
        }
        hv::setProgramFolder(slot->dir_.path());
        return *slot;
    }

  private:
    explicit Folder(int rows) {
        const QString folder = dir_.path();
        QDir(folder).mkpath(QStringLiteral("data"));
        QFile::copy(QStringLiteral(HV_PRISTINE_DATABASE),
                    folder + QStringLiteral("/data/data.dll"));
        QFile::copy(QStringLiteral(HV_SETTINGS_TEMPLATE),
                    folder + QStringLiteral("/halvorin.conf"));
        QFile(folder + QStringLiteral("/data/data.dll"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        hv::setProgramFolder(folder);
        hv::data::数据库连接 db;
        db.open(hv::databasePath(), hv::databasePassword());
        QFile picture(QStringLiteral(HV_APP_DIR "/style/1/touxiang.jpg"));
        picture.open(QIODevice::ReadOnly);
        const QByteArray photo = picture.readAll();
        db.execute(QStringLiteral("BEGIN"));
        for (int n = 1; n <= rows; ++n) {
            db.execute(QStringLiteral("insert into 人员管理_信徒人员管理 values (?, ?, '男', '无', "
                                      "'40', '13800000000', '教堂路1号', '已婚', '本地', '高中', "
                                      "'工人', '诗班', '已受洗', '2000年', ?)"),
                       {n, QStringLiteral("信徒%1").arg(n), photo});
        }
        db.execute(QStringLiteral("COMMIT"));
    }

    QTemporaryDir dir_;
};

void FillMainList(benchmark::State& state) {
    Folder::of(static_cast<int>(state.range(0)));
    hv::data::数据库连接 connection;
    hv::data::记录集 records;
    hv::forms::ReportList list;
    for (auto _ : state) {
        hv::frame::通用_填充列表(connection, records, kTable, OpenKind::Table, list, kColumns);
        benchmark::DoNotOptimize(list.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SearchAndFillResults(benchmark::State& state) {
    Folder::of(static_cast<int>(state.range(0)));
    hv::data::数据库连接 connection;
    connection.open(hv::databasePath(), hv::databasePassword());
    hv::data::记录集 records;
    records.bind(connection);
    hv::forms::ReportList results;
    QStringList tests;
    QVariantList values;
    for (const QString& field : kCriteria) {
        tests << field + QStringLiteral(" like ?");
        values << hv::frame::查询_模糊条件(field == QLatin1String("姓名") ? QStringLiteral("99")
                                                                          : QString());
    }
    const QString sql = QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE ") +
                        tests.join(QStringLiteral(" and "));
    for (auto _ : state) {
        records.open(sql, OpenKind::Sql, values);
        results.clearRows();
        for (; !records.eof(); records.next()) {
            QStringList cells;
            for (int k = 0; k < records.fieldCount(); ++k) {
                cells << records.text(k);
            }
            results.addRow(cells);
        }
        results.flushRows();
        records.close();
        benchmark::DoNotOptimize(results.rowCount());
    }
}

// A roster report with photographs rendered to PDF, as the preview makes it.
void RenderPhotoReport(benchmark::State& state) {
    Folder::of(static_cast<int>(state.range(0)));
    const QString pdf = QDir::tempPath() + QStringLiteral("/halvorin_benchmark.pdf");
    for (auto _ : state) {
        hv::report::Report report;
        report.loadFromFile(QStringLiteral(HV_APP_DIR "/报表/信徒人员信息表_带照片.grf"));
        report.setConnectionText(
            hv::data::reportConnectionText(hv::programFolder(), hv::databasePassword()));
        report.setQuery(QStringLiteral("select * from 人员管理_信徒人员管理 "));
        report.renderToPdf(pdf);
    }
    QFile::remove(pdf);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(RenderPhotoReport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FillMainList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAndFillResults)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
