// A shot outline of 200 sides with 500 area pieces drawn into the drawing
// scene (sides with their labels and attached values, pieces as closed
// polylines) and rendered into a 1000 × 800 image, beside the bare QPainter
// drawing of the same polylines into the same image. The ratio of the two is
// printed at the end.
#include "bench_times.h"
#include "platform/drawing/scene.h"
#include "takeoff/shape/shot_draw.h"
#include "takeoff/shape/shot_outline.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSides = 200, kPieces = 500;
const QSize kSize(1000, 800);

// A star-shaped room of 200 sides round the origin, in millimetres.
std::vector<QPointF> corners()
{
    std::vector<QPointF> pts;
    for (int i = 0; i < kSides; ++i) {
        const double a = 2 * 3.14159265358979 * i / kSides;
        const double r = 8000 + (i % 2 ? 600 : 0);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

takeoff::shot::Outline outline()
{
    const auto pts = corners();
    takeoff::shot::Outline o;
    o.charSize = 150;
    for (int i = 0; i < kSides; ++i) {
        takeoff::shot::Side s;
        const QPointF a = pts[size_t(i)], b = pts[size_t((i + 1) % kSides)];
        s.symbol = takeoff::shot::sideSymbol(i + 1);
        s.length = std::hypot(b.x() - a.x(), b.y() - a.y()) / 1000;
        s.x1 = a.x(), s.y1 = a.y(), s.x2 = b.x(), s.y2 = b.y();
        o.sides.push_back(s);
    }
    return o;
}

// 500 triangles: a fan from the centre over the sides, the rest split in two.
std::vector<std::vector<QPointF>> pieces()
{
    const auto pts = corners();
    std::vector<std::vector<QPointF>> out;
    for (int i = 0; i < kPieces; ++i) {
        const int k = i % kSides;
        const double f = i < kSides ? 1.0 : (i < 2 * kSides ? 0.5 : 0.25);
        const QPointF a = pts[size_t(k)] * f, b = pts[size_t((k + 1) % kSides)] * f;
        out.push_back({QPointF(0, 0), a, b});
    }
    return out;
}

void BM_SceneDrawAndRender(benchmark::State& state)
{
    const auto o = outline();
    const auto p = pieces();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    platform::drawing::Scene scene;
    for (auto _ : state) {
        takeoff::shot::drawOutline(scene, o);
        for (const auto& t : p)
            scene.addPolyline(t, true);
        scene.fit();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(painter, kSize);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SceneDrawAndRender)->Unit(benchmark::kMillisecond);

// The bare operation: the same outline and triangles as polygons with one
// transform, no labels, no attached values.
void BM_BareQPainterPolylines(benchmark::State& state)
{
    const auto pts = corners();
    const auto p = pieces();
    QPolygonF room;
    for (QPointF c : pts)
        room << c;
    std::vector<QPolygonF> tris;
    for (const auto& t : p)
        tris.emplace_back(QPolygonF{t[0], t[1], t[2]});
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(image.rect(), Qt::white);
        const QRectF b = room.boundingRect();
        const double s = std::min(kSize.width() / b.width(), kSize.height() / b.height());
        QTransform t;
        t.translate(kSize.width() / 2.0, kSize.height() / 2.0);
        t.scale(s, -s);
        t.translate(-b.center().x(), -b.center().y());
        QPen pen(Qt::black, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPolygon(t.map(room));
        for (const QPolygonF& tri : tris)
            painter.drawPolygon(t.map(tri));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareQPainterPolylines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double scene = reporter.times["BM_SceneDrawAndRender"], bare = reporter.times["BM_BareQPainterPolylines"];
    if (bare > 0)
        std::printf("scene draw and render / bare QPainter polylines: %.2f\n", scene / bare);
    return 0;
}
