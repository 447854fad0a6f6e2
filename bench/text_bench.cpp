#include "renderer_vulkan/text/glyph_layout.hpp"
#include "renderer_vulkan/text/text_loader.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace quarnelis::renderer_vulkan::text {
namespace {

// Relative to the source folder, which the benchmark runs from, like the program.
constexpr const char* FONT_PATH = "fonts/Roboto-Regular.ttf";

// Loading prints the font's description to standard output; while this lives, that goes
// nowhere, so that the benchmark's own report stays readable.
class SilentStandardOutput {
public:
    SilentStandardOutput() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    SilentStandardOutput(const SilentStandardOutput&) = delete;
    SilentStandardOutput& operator=(const SilentStandardOutput&) = delete;
    ~SilentStandardOutput() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// Reading, rasterising the 98 characters and packing the atlas (the GPU upload not
// included).
void BM_LoadFont(benchmark::State& state) {
    const auto size = static_cast<float>(state.range(0));
    const SilentStandardOutput silent;
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_font(FONT_PATH, size));
    }
}
BENCHMARK(BM_LoadFont)->Arg(64)->Arg(16)->Unit(benchmark::kMillisecond);

// A label rebuilt after a selection key: shaping and layout.
void BM_ShapeLabel(benchmark::State& state) {
    const Font font = [] {
        const SilentStandardOutput silent;
        return load_font(FONT_PATH, 64.0f);
    }();
    for (auto _ : state) {
        benchmark::DoNotOptimize(shape_text(font, "Material: Methane"));
    }
}
BENCHMARK(BM_ShapeLabel);

}  // namespace
}  // namespace quarnelis::renderer_vulkan::text
