// rufwacht: the program entry. The kit builds its application object from
// the process's arguments, the main procedure runs, and the exit code of the
// message loop ends the process.
#include "app/rufwacht_start.h"
#include "platform/qt/zapp.h"

int main(int argc, char** argv) {
    zApp app(argc, argv);
    return RufwachtMain(app);
}
