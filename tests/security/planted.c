// A library as another local user would plant it where a program might load it from: when
// loaded it only appends a line to the file that KIRUMEO_PLANTED_MARKER names, so a test sees
// that its code ran. It defines none of the symbols of the library it stands in for.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void kirumeo_planted_ran(void) {
    const char* marker = getenv("KIRUMEO_PLANTED_MARKER");
    if (marker == NULL)
        return;
    const int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd >= 0) {
        static const char line[] = "planted code ran\n";
        (void)!write(fd, line, sizeof line - 1);
        close(fd);
    }
}
