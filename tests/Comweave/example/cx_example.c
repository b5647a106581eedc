/* A C host of libComweave.so: connects to a logger over TCP, asks for its
 * state and prints the fields the library converts.
 *
 *     cx_example HOST PORT
 *
 * The replies arrive as messages of a platform message window (plat_c.h,
 * exported by the library itself). Exit status 0 when the state was read,
 * 1 when the link or the request failed, 2 for a usage error. */
#define _POSIX_C_SOURCE 200809L

#include "Comweave.h"
#include "plat/plat_c.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { WAIT_LIMIT_MS = 10000, POLL_STEP_MS = 50 };

static uint32_t u32_at(const uint8_t* payload, size_t offset)
{
    uint32_t v;
    memcpy(&v, payload + offset, sizeof v); /* the library has put it in host order */
    return v;
}

/* Logger times count the seconds of the logger's local wall time as if
 * they were UTC. */
static void print_time(const char* label, uint32_t seconds)
{
    time_t t = (time_t)seconds;
    struct tm tm;
    char text[32] = "?";
    if (gmtime_r(&t, &tm))
        strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    printf("%s: %u (%s)\n", label, seconds, text);
}

/* Waits until the talker has connected; the status word follows the
 * talker's state on the library's retry tick. */
static int wait_connected(uintptr_t window)
{
    for (int waited = 0; waited < WAIT_LIMIT_MS; waited += POLL_STEP_MS) {
        if (CxGetCommsStatus() & TS_LINK_NET_CONNECTED)
            return 1;
        PlatMsg msg;
        if (plat_wait_window_message(window, &msg, POLL_STEP_MS) == 1)
            plat_release_message(&msg); /* nothing is asked yet; nothing is expected */
    }
    return 0;
}

static int print_state(const CReplyMessage* reply)
{
    if (CxReplyWord(reply) & TS_ERROR_REPLY_BIT) {
        uint16_t code = 0;
        if (CxReplyDataSize(reply) >= 2)
            memcpy(&code, CxReplyData(reply), sizeof code); /* host order */
        fprintf(stderr, "the logger answered error %04X\n", code);
        return 0;
    }
    if (CxReplyCode(reply) != TSM_STATEGET || CxReplyDataSize(reply) != 120) {
        fprintf(stderr, "unexpected reply: code %u, %u bytes\n", CxReplyCode(reply), CxReplyDataSize(reply));
        return 0;
    }
    const uint8_t* state = CxReplyData(reply);
    const uint32_t version = u32_at(state, 44);
    const uint32_t status = u32_at(state, 48);
    printf("logger version: 0x%08X (family %u, firmware %u.%u.%u)\n", version, version >> 24,
           (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
    printf("status word: 0x%08X (%s)\n", status, (status & 0x80000000u) ? "enabled" : "not enabled");
    print_time("logger clock", u32_at(state, 52));
    print_time("second time", u32_at(state, 56));
    printf("fields at 104, 108, 112: %u %u %u\n", u32_at(state, 104), u32_at(state, 108), u32_at(state, 112));
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s HOST PORT\n", argv[0]);
        return 2;
    }
    const long port = strtol(argv[2], NULL, 10);
    if (port <= 0 || port > 65535) {
        fprintf(stderr, "bad port: %s\n", argv[2]);
        return 2;
    }

    const uintptr_t window = plat_create_message_window();
    if (!window) {
        fprintf(stderr, "no message window\n");
        return 1;
    }

    CxSetLoggingFlags(0); /* this example keeps no communication log */
    CxSetEndian(1);       /* loggers speak big-endian */
    CxSetCommunicationType(1);
    CxSetNetworkServer(argv[1], (uint16_t)port);
    CxInitComweave();
    CxStartupComms();

    int ok = 0;
    if (!wait_connected(window)) {
        fprintf(stderr, "no connection to %s:%ld\n", argv[1], port);
    } else if (CxStateGet(window) != TS_COMM_OK) {
        fprintf(stderr, "the request was not sent\n");
    } else {
        PlatMsg msg;
        const int got = plat_wait_window_message(window, &msg, WAIT_LIMIT_MS);
        if (got != 1) {
            fprintf(stderr, "no answer\n");
        } else {
            if (msg.message == WM_COMMS_REPLY)
                ok = print_state((const CReplyMessage*)msg.lParam);
            else if (msg.message == WM_COMMS_TIMEOUT)
                fprintf(stderr, "the logger did not answer\n");
            else
                fprintf(stderr, "unexpected message 0x%X\n", msg.message);
            plat_release_message(&msg);
        }
    }

    uint32_t loggerVersion = 0;
    if (ok && CxGetConnectedLoggerVersion(&loggerVersion) == TS_COMM_OK)
        printf("connected logger version: 0x%08X\n", loggerVersion);

    plat_destroy_message_window(window);
    return ok ? 0 : 1;
}
