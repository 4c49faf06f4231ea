// Bit rates outside the POSIX table (14400, 56000, 128000, 256000) need the
// kernel's termios2 interface, whose header cannot share a file with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetSerialSpeed(int fd, int bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return false;
    struct termios2 tio
    {
    };
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = unsigned(bitsPerSecond);
    tio.c_ospeed = unsigned(bitsPerSecond);
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}
