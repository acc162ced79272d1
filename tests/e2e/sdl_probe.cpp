// A real window showing a known picture, for the end-to-end check of the SDL backend under a virtual
// display. The picture is colour 1 (10, 20, 30) framed by a one-pixel border of colour 2 (63, 63, 0), with
// the crosshair pointer shown. It polls the mouse and the keyboard like the editor's loops and prints, one
// line each, flushed:
//   renderer DESCRIPTION  how the window's frames are drawn (see DescribeRenderer)
//   ready                 once the window shows the picture
//   key HH [HH]           every key read, as hexadecimal bytes
//   pos X Y BUTTONS       the driver's reading, when the key "p" is read
//   exit                  when asked to end (window closed, SIGINT, SIGTERM); the exit status is then 0
// With "--idle SECONDS" it instead polls the mouse for that long and prints the processor time used.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/backend.h"
#include "display/exit_signals.h"
#include "display/mouse2/mouse2.h"
#include "display/sdl/sdl_backend.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace {

using namespace tintor;

PointerShape Crosshair() {
  PointerShape shape{};
  shape.screen_mask.fill(0xFEFF);
  shape.pointer_mask.fill(0x0100);
  shape.screen_mask[7] = 0x0101;
  shape.pointer_mask[7] = 0xFEFE;
  shape.screen_mask[15] = 0xFFFF;
  shape.pointer_mask[15] = 0x0000;
  return shape;
}

void DrawPicture(Screen& screen) {
  screen.EnterGraphicsScreen();
  screen.SetPaletteEntry(1, PackPalette(10, 20, 30));
  screen.SetPaletteEntry(2, PackPalette(63, 63, 0));
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool border = x == 0 || y == 0 || x == kScreenWidth - 1 || y == kScreenHeight - 1;
      screen.WritePixel(x, y, border ? 2 : 1);
    }
  }
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void PollIdle(MouseDriver& mouse, double seconds) {
  const double before = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  long long polls = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    mouse.Read();
    ++polls;
  }
  std::printf("idle %.1f s: %.3f processor seconds, %lld mouse reads\n", seconds, ProcessorSeconds() - before,
              polls);
}

void PollAndReport(Backend& backend, MouseDriver& mouse) {
  for (;;) {
    const MouseState state = mouse.Read();
    const std::string key = backend.ReadKey();
    if (key.empty()) continue;
    std::string line = "key";
    for (const char c : key) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
      line += hex;
    }
    Line(line);
    if (key == "p") {
      Line("pos " + std::to_string(state.x) + " " + std::to_string(state.y) + " " +
           std::to_string(state.buttons));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  InstallExitSignals();
  std::string why;
  std::unique_ptr<Backend> backend = OpenSdlBackend(why);
  if (!backend) {
    std::fprintf(stderr, "sdl_probe: no window: %s\n", why.c_str());
    return EXIT_FAILURE;
  }
  Screen screen;
  TextArea text(screen);
  MouseDriver mouse(*backend);
  DrawPicture(screen);
  backend->Attach(Display{&screen, &text, &mouse.View()});
  backend->ModeChanged();
  mouse.Reset();
  mouse.SetPointerShape(14, 7, Crosshair());
  mouse.ShowPointer();
  try {
    if (argc == 3 && std::string(argv[1]) == "--idle") {
      PollIdle(mouse, std::atof(argv[2]));
      return EXIT_SUCCESS;
    }
    mouse.Read();
    Line("renderer " + DescribeRenderer(*backend));
    Line("ready");
    PollAndReport(*backend, mouse);
  } catch (const ExitRequested&) {
    Line("exit");
  }
  return EXIT_SUCCESS;
}
