/* Flat interface to the message layer for hosts that are not Qt programs
 * (a C program, a script through ctypes). Where a Windows program would use
 * its own window and message loop to receive Comweave's replies, such a host
 * creates a message window here and waits for its messages; where it would
 * register a thread for the logger's unasked messages, it registers the
 * calling thread and waits for that thread's messages. */
#ifndef PLAT_C_H
#define PLAT_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PlatMsg {
    uintptr_t hwnd;     /* 0 for a thread message */
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    void (*deleter)(void*); /* frees lParam's record; 0 when it carries none */
} PlatMsg;

/* A new message window with a queue of its own; 0 on failure. */
uintptr_t plat_create_message_window(void);
/* Destroys the window; messages still queued for it are freed. 0 or -1. */
int plat_destroy_message_window(uintptr_t hwnd);
/* Waits up to timeout_ms (-1: no limit) for the window's next message.
 * 1: a message is in *out; 0: time-out; -1: no such window. */
int plat_wait_window_message(uintptr_t hwnd, PlatMsg* out, int timeout_ms);

/* Gives the calling thread a message queue (once) and answers its id, for
 * CxSetCommsThreadID. */
uint32_t plat_register_thread(void);
/* Drops the calling thread's queue; messages still in it are freed. */
void plat_unregister_thread(void);
/* Waits for the calling thread's next thread message; as above. */
int plat_wait_thread_message(PlatMsg* out, int timeout_ms);

/* Frees the record a received message carries (lParam), unless the host
 * has already taken it. Call once for every message received. */
void plat_release_message(PlatMsg* msg);

/* Posts a window or thread message without a record; 1 on success. */
int plat_post_message(uintptr_t hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);
int plat_post_thread_message(uint32_t thread, uint32_t message, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
}
#endif

#endif
