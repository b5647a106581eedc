// A layout program that takes the page it is given and never answers: the
// browser view's layout past its deadline, whatever the machine's pace.

#include <unistd.h>

int main()
{
    char buffer[65536];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    for (;;)
        pause();
}
