// A 4,000-record web cellar sent to the stand-in web service over loopback HTTPS:
//  - BM_WholeUpload: the program's whole-file upload (the "UPLOAD" of the dispatcher, without an image, so
//    no strategy spares it a byte) beside a plain multipart post of the same fields and bytes to the same
//    service in the same rounds; "speed" is the plain post's time over the upload's (1 is as fast).
//  - BM_ThreeChangedRecords: the upload of the same cellar after three of its records changed; "sent_bytes"
//    is what the service received per round (fields and file parts), "file_bytes" the cellar's size.

#include "../BenchCellar.h"
#include "WebStandIn.h"

#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/Http.h"
#include "platform/ModuleState.h"
#include "web/WebProtocol.h"
#include "web/WebQueue.h"
#include "web/WebState.h"
#include "web/WebSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace
{

constexpr int kRecords = 4000;
using TClock = std::chrono::steady_clock;

double seconds(TClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct TBenchWorld {
    QTemporaryDir home;
    std::unique_ptr<WebStandIn> server;
    QString cellar;
    QByteArray bytes;
};

// The service started, the program's folders in a HOME of their own, logged in, the cellar written.
TBenchWorld &world()
{
    static TBenchWorld w;
    if (w.server) return w;
    qputenv("HOME", QFile::encodeName(w.home.path()));
    platform::ResetAllModules();
    UtilSetDefaultFolders();
    QDir().mkpath(UtilFolders().TempDir);
    QDir().mkpath(UtilFolders().LogDir);
    QDir().mkpath(UtilFolders().DataDir);
    LogInit();
    InitStartDate();
    InitUserFieldLabels();
    w.server = std::make_unique<WebStandIn>();
    w.server->configureClient();
    WebInit();
    w.cellar = UtilFolders().DataDir + QStringLiteral("www.Bench.clr");
    BenchWriteCellar(w.cellar, kRecords);
    QFile f(w.cellar);
    f.open(QIODevice::ReadOnly);
    w.bytes = f.readAll();
    WebImmediateLogin();
    return w;
}

QString uploadWhole(const TBenchWorld &w)
{
    QFile::remove(WebImageFile(w.cellar));
    return WebImmediate(QStringLiteral("UPLOAD"), w.cellar, QStringLiteral("www.Bench.clr"));
}

// The same twelve fields and file part as the program's upload, posted once with nothing around it.
bool plainPost(const TBenchWorld &w)
{
    const TWebSettings s = WebCurrentSettings();
    std::vector<platform::HttpFormField> fields = {
        {"command", "UPLOAD", {}},
        {"nickname", WebLoginNickname().toUtf8(), {}},
        {"check", WebLoginCheck().toUtf8(), {}},
        {"pcname", s.pcName.toUtf8(), {}},
        {"username", s.accountName.toUtf8(), {}},
        {"password", s.password.toUtf8(), {}},
        {"webfilename", "bench.clr", {}},
        {"pcfilename", w.cellar.toUtf8(), {}},
        {"useremail", s.email.toUtf8(), {}},
        {"chksum", StrCharSum(QString::fromLatin1(w.bytes)).toUtf8(), {}},
        {"client", "QEL", {}},
        {"Build", "202108231", {}},
        {"file_to_upload", w.cellar.toUtf8(), {}},
        {"file_to_upload", {}, w.cellar},
    };
    platform::HttpOptions options;
    options.authorityFile = s.authorityFile;
    const platform::HttpReply reply = platform::HttpPostMultipart(WebCommandEndpoint(), fields, options);
    return reply.transferred && reply.body.startsWith("0,");
}

void BM_WholeUpload(benchmark::State &state)
{
    TBenchWorld &w = world();
    TClock::duration upload{};
    TClock::duration plain{};
    for (auto _ : state) {
        const auto a = TClock::now();
        const QString reply = uploadWhole(w);
        const auto b = TClock::now();
        const bool posted = plainPost(w);
        const auto c = TClock::now();
        if (StrCSVItem(0, reply) != QLatin1String("0") || !posted) state.SkipWithError("an upload failed");
        upload += b - a;
        plain += c - b;
        state.SetIterationTime(seconds(b - a));
    }
    const double n = double(state.iterations());
    state.counters["upload_ms"] = seconds(upload) * 1e3 / n;
    state.counters["plain_ms"] = seconds(plain) * 1e3 / n;
    state.counters["speed"] = seconds(upload) > 0 ? seconds(plain) / seconds(upload) : 0.0;
    state.counters["file_bytes"] = double(w.bytes.size());
}
BENCHMARK(BM_WholeUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ThreeChangedRecords(benchmark::State &state)
{
    TBenchWorld &w = world();
    // Three records of the cellar changed, each round against the service's unchanged copy.
    QList<QByteArray> lines = w.bytes.split('\n');
    for (int row : {12, 2000, 3999})
        lines[row + 1].replace("Shiraz", "Merlot");
    const QByteArray changed = lines.join('\n');
    double sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile out(w.cellar);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(w.bytes);
        out.close();
        uploadWhole(w);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(changed);
        out.close();
        w.server->clearRecord();
        state.ResumeTiming();
        const QString reply = WebImmediate(QStringLiteral("UPLOAD"), w.cellar, QStringLiteral("www.Bench.clr"));
        state.PauseTiming();
        if (StrCSVItem(0, reply) != QLatin1String("0")) state.SkipWithError("the upload failed");
        sent += double(w.server->receivedBytes());
        state.ResumeTiming();
    }
    state.counters["sent_bytes"] = sent / double(state.iterations());
    state.counters["file_bytes"] = double(changed.size());
    QFile out(w.cellar);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(w.bytes);
}
BENCHMARK(BM_ThreeChangedRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the zone named once, so the trace's clock reads do not read the zone file.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WebFinal();
    world().server.reset();
    return 0;
}
