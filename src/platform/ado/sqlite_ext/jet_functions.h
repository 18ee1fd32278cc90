/* Jet's text comparison and Right() for SQLite. Included by exactly two
 * translation units: the loadable extension (jet_extension.c, where the
 * sqlite3_* calls go through the extension's routine table) and the database
 * link (jet_sqlite.cpp, linked against libsqlite3), so both register the same
 * behaviour under the same names. Plain C that also compiles as C++. */
#ifndef DALVO_JET_FUNCTIONS_H
#define DALVO_JET_FUNCTIONS_H


/* Name of the collation with Jet's text comparison; the database link puts it
 * on the comparisons of the statements it runs. */
#define JET_COLLATION "JET"

/* One character of UTF-8 text; an invalid byte counts as a character of its
 * own value so that every text has a total order. */
static unsigned jet_next_char(const unsigned char** p, const unsigned char* end) {
    const unsigned char* s = *p;
    unsigned c = s[0];
    int extra = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        c &= 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        c &= 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        c &= 0x07;
    }
    if (end - s <= extra) extra = -1; /* a sequence cut short by the end */
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            extra = -1;
            break;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    if (extra < 0) {
        *p = s + 1;
        return s[0];
    }
    *p = s + 1 + extra;
    return c;
}

/* Upper case as Jet compares letters: ASCII, Latin-1 and the Greek letters,
 * which covers every cased letter of code page 437. */
static unsigned jet_fold(unsigned c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3; /* final sigma */
    return c;
}

/* Length without the trailing blanks, which Jet's comparison ignores. */
static int jet_trimmed(const void* text, int n) {
    const unsigned char* s = (const unsigned char*)text;
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

/* Collation: letter case and trailing blanks do not count. */
static int jet_collate(void* unused, int n1, const void* a, int n2, const void* b) {
    (void)unused;
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    const unsigned char* pe = p + jet_trimmed(a, n1);
    const unsigned char* qe = q + jet_trimmed(b, n2);
    while (p < pe && q < qe) {
        unsigned x = jet_fold(jet_next_char(&p, pe));
        unsigned y = jet_fold(jet_next_char(&q, qe));
        if (x != y) return x < y ? -1 : 1;
    }
    if (p < pe) return 1;
    if (q < qe) return -1;
    return 0;
}

/* jet_right(text, n): the last n characters, as Jet's Right(); NULL in either
 * argument gives NULL, a negative length is an error. */
static void jet_right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_int64 want = sqlite3_value_int64(argv[1]);
    if (want < 0) {
        sqlite3_result_error(ctx, "Invalid procedure call or argument: right() with a negative length", -1);
        return;
    }
    const unsigned char* s = sqlite3_value_text(argv[0]);
    int n = sqlite3_value_bytes(argv[0]);
    if (s == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    /* walk back over `want` characters; continuation bytes belong to the
     * character that starts before them */
    int start = n;
    sqlite3_int64 taken = 0;
    while (start > 0 && taken < want) {
        --start;
        while (start > 0 && (s[start] & 0xC0) == 0x80) --start;
        ++taken;
    }
    sqlite3_result_text(ctx, (const char*)s + start, n - start, SQLITE_TRANSIENT);
}

/* The letters that compare equal to a folded letter: the smallest and the
 * largest of them by code point (and so by their UTF-8 bytes). */
static void jet_variants(unsigned folded, unsigned* smallest, unsigned* largest) {
    unsigned other = folded;
    if (folded >= 'A' && folded <= 'Z') other = folded + 0x20;
    else if (folded >= 0xC0 && folded <= 0xDE && folded != 0xD7) other = folded + 0x20;
    else if (folded == 0x178) other = 0xFF;
    else if (folded >= 0x391 && folded <= 0x3A9 && folded != 0x3A2) other = folded + 0x20;
    *smallest = folded < other ? folded : other;
    *largest = folded < other ? other : folded;
    if (folded == 0x3A3 && *largest < 0x3C3) *largest = 0x3C3; /* sigma: also the final form 0x3C2 */
}

static int jet_put_utf8(unsigned char* out, unsigned c) {
    if (c < 0x80) {
        out[0] = (unsigned char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (unsigned char)(0xC0 | (c >> 6));
        out[1] = (unsigned char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (unsigned char)(0xE0 | (c >> 12));
        out[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (unsigned char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | (c >> 18));
    out[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (unsigned char)(0x80 | (c & 0x3F));
    return 4;
}

/* jet_lo(x) and jet_hi(x): for a text, the bounds in byte order of every text
 * that Jet takes as equal to it: each letter in its smallest and in its
 * largest case, and after the largest a blank and the byte 0xFF, above any
 * number of trailing blanks. A text column compared between the two bounds
 * is read through its plain index; the exact comparison (collation JET)
 * then keeps only the equal ones.
 *
 * A number compared with a text column is compared as its text, so "5 " and
 * "5  " equal 5: its upper bound is that of its text. Its lower bound is the
 * number itself, which a text column takes as that text and a numeric column
 * as the number, unless its text holds a letter (an exponent), whose capital
 * sorts lower: then it is the lower bound of its text too ("1.0E+20"), which
 * a numeric column reads back as the number. (An infinity, or a number with
 * an exponent and more than 15 digits, does not read back, and a numeric
 * column holding it may miss it; the columns the program compares with
 * numbers are texts.) NULL stays NULL. */
static int jet_has_letter(const unsigned char* s, int n) {
    for (int i = 0; i < n; ++i)
        if ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z')) return 1;
    return 0;
}

static void jet_bound(sqlite3_context* ctx, sqlite3_value* value, int upper) {
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL || type == SQLITE_BLOB) {
        sqlite3_result_value(ctx, value);
        return;
    }
    /* a number is read before its text is asked for, which converts it */
    const sqlite3_int64 whole = type == SQLITE_INTEGER ? sqlite3_value_int64(value) : 0;
    const double real = type == SQLITE_FLOAT ? sqlite3_value_double(value) : 0.0;
    const unsigned char* s = sqlite3_value_text(value);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const int n = jet_trimmed(s, sqlite3_value_bytes(value));
    if (!upper && type != SQLITE_TEXT && !jet_has_letter(s, n)) {
        if (type == SQLITE_INTEGER)
            sqlite3_result_int64(ctx, whole);
        else
            sqlite3_result_double(ctx, real);
        return;
    }
    /* a case partner takes at most one byte more than its letter */
    unsigned char* out = (unsigned char*)sqlite3_malloc(2 * n + 3);
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const unsigned char* p = s;
    const unsigned char* end = s + n;
    int len = 0;
    while (p < end) {
        const unsigned char* start = p;
        const unsigned c = jet_next_char(&p, end);
        const unsigned folded = jet_fold(c);
        unsigned smallest, largest;
        jet_variants(folded, &smallest, &largest);
        if (smallest == largest) {
            /* no case: the bytes as they are (an invalid byte stays itself) */
            while (start < p) out[len++] = *start++;
        } else {
            len += jet_put_utf8(out + len, upper ? largest : smallest);
        }
    }
    if (upper) {
        out[len++] = ' ';
        out[len++] = 0xFF;
    }
    sqlite3_result_text(ctx, (const char*)out, len, sqlite3_free);
}

static void jet_lo(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    jet_bound(ctx, argv[0], 0);
}

static void jet_hi(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    jet_bound(ctx, argv[0], 1);
}

/* Registers the collation and the functions on one connection. */
static int jet_register_all(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation(db, JET_COLLATION, SQLITE_UTF8, 0, jet_collate);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "jet_right", 2, flags, 0, jet_right, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "jet_lo", 1, flags, 0, jet_lo, 0, 0);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "jet_hi", 1, flags, 0, jet_hi, 0, 0);
    return rc;
}

#endif
