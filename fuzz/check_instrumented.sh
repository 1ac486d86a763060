#!/bin/sh
# check_instrumented.sh NM FUZZER ARCHIVE...: fails (and removes FUZZER) when an object of a
# linked archive was compiled without the sanitizers or without the coverage marks, since the
# fuzzer would then run blind inside it. An object with code must call the coverage set-up;
# every object carries the address sanitizer's module set-up.
nm=$1 fuzzer=$2
shift 2
bad=$("$nm" -A "$@" 2>/dev/null | awk '
    NF < 3 { next }
    { split($1, p, ":"); key = p[1] ":" p[2]; seen[key] = 1; type = $(NF-1); name = $NF }
    type == "U" && name == "__asan_init" { asan[key] = 1 }
    type == "U" && name == "__sanitizer_cov_8bit_counters_init" { cov[key] = 1 }
    type ~ /^[TtW]$/ && name !~ /^(asan|sancov)\./ { code[key] = 1 }
    END {
        for (k in seen)
            if (!asan[k] || (code[k] && !cov[k])) print k
    }')
if [ -n "$bad" ]; then
    echo "$fuzzer: linked objects without the fuzz instrumentation:" >&2
    echo "$bad" | sort >&2
    rm -f "$fuzzer"
    exit 1
fi
