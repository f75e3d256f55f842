/* Peak memory of the running process, measured the same way for both sides of the benchmark:
 * the kernel's resident high-water mark, reset just before the measured work. */
#pragma once

#include <stdio.h>
#include <string.h>

static long bench_status_kib(const char* field) {
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    const size_t n = strlen(field);
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0) {
            sscanf(line + n, "%ld", &value);
            break;
        }
    if (f)
        fclose(f);
    return value;
}

/* Resets the high-water mark to the current size; returns that size (KiB). */
static long bench_reset_peak(void) {
    FILE* f = fopen("/proc/self/clear_refs", "w");
    if (f) {
        fputs("5", f);
        fclose(f);
    }
    return bench_status_kib("VmRSS:");
}

static long bench_peak_kib(void) { return bench_status_kib("VmHWM:"); }
