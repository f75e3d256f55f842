/* The peer of the Recordset benchmark: a plain C program that connects with the compression flag,
 * runs one statement, stores the result and copies every field into its own string.
 * Usage: db_peer HOST USER PASSWORD DATABASE SQLFILE
 * Prints: rows seconds peak_kib */
#include "db_bench_memory.h"

#include <mysql.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static char* read_file(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* s = malloc((size_t)n + 1);
    size_t got = fread(s, 1, (size_t)n, f);
    s[got] = '\0';
    fclose(f);
    return s;
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s HOST USER PASSWORD DATABASE SQLFILE\n", argv[0]);
        return 2;
    }
    char* sql = read_file(argv[5]);
    MYSQL* m = mysql_init(NULL);
    if (!sql || !mysql_real_connect(m, argv[1], argv[2], argv[3], argv[4], 3306, NULL, CLIENT_COMPRESS)) {
        fprintf(stderr, "connect: %s\n", mysql_error(m));
        return 1;
    }
    const long base = bench_reset_peak();
    const double t0 = now();
    if (mysql_query(m, sql) != 0) {
        fprintf(stderr, "query: %s\n", mysql_error(m));
        return 1;
    }
    MYSQL_RES* r = mysql_store_result(m);
    const unsigned n = mysql_num_fields(r);
    const my_ulonglong rows = mysql_num_rows(r);
    char** values = malloc(sizeof(char*) * (size_t)rows * n);
    size_t k = 0;
    MYSQL_ROW row;
    while ((row = mysql_fetch_row(r))) {
        unsigned long* len = mysql_fetch_lengths(r);
        for (unsigned j = 0; j < n; ++j) {
            char* v = malloc(len[j] + 1);
            if (row[j]) memcpy(v, row[j], len[j]);
            v[row[j] ? len[j] : 0] = '\0';
            values[k++] = v;
        }
    }
    const double seconds = now() - t0;
    const long peak = bench_peak_kib() - base;
    printf("%llu %.4f %ld\n", (unsigned long long)rows, seconds, peak);
    for (size_t i = 0; i < k; ++i) free(values[i]);
    free(values);
    mysql_free_result(r);
    mysql_close(m);
    free(sql);
    return 0;
}
