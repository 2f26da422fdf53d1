// The desktop program: the Qt backend runs the program.
#include "platform/ui/qt/qtbackend.h"
#include "app/resources/resources.h"
#include "app/shell/talvern.h"

namespace {

int program() {
  RegisterResources();
  return WINMAIN(1, 0, "", ui::SW_SHOWNORMAL);
}

}  // namespace

int main(int argc, char** argv) { return RunWithQt(argc, argv, program); }
