#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all (not part of CI), then prints the Braid chain
# figure and the products hosted beside their anchors. Extra arguments go to every benchmark
# program but the hosted pairs, e.g. --benchmark_filter=Fft.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The LV2 anchors and the host library they run through, for the benchmarks alone.
lv2_packages=(liblilv-dev lv2-dev lsp-plugins-lv2 x42-plugins)
lv2_missing=()
for p in "${lv2_packages[@]}"; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || lv2_missing+=("$p")
done
if [ ${#lv2_missing[@]} -gt 0 ]; then
  echo "bench: installing the LV2 anchors ${lv2_missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${lv2_missing[@]}"; } || echo "bench: the LV2 anchors could not be installed; the hosted pairs skip them" >&2
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
chain_csv=build/bench/braid-chain.csv
rm -f "$chain_csv"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  [ "$(basename "$b")" = bench_HostedAnchorsBench ] && continue  # below, one process per pair
  echo "== $(basename "$b")"
  extra=()
  [ "$(basename "$b")" = bench_BraidBench ] && extra=(--benchmark_out="$chain_csv" --benchmark_out_format=csv)
  "$b" "${extra[@]}" "$@"
done

# The whole chain through Braid's block process: a preamp, Lucid EQ, Vexa, Grit and Peakform
# inside a x4 up/down pair, 512-sample blocks of 32-bit floats at 48 kHz.
if [ -f "$chain_csv" ]; then
  echo "== Braid chain, ns per stereo sample at 48 kHz"
  awk -F, '
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
    $1 ~ /BM_BraidFullChainX4/ {
      label = $column["label"]; gsub(/"/, "", label)
      printf "%s: %.0f ns per stereo sample, %.1f x real time\n", label,
        $column["s_per_stereo_sample"] * 1e9, $column["realtime_factor_48k"]
    }' "$chain_csv"
fi

# Each product hosted as a host runs it (512-sample 32-bit blocks at 48 kHz) beside its anchor:
# one process per pair, the two measured in turns, medians of the per-repetition ratios.
hosted=build/bench/bench/bench_HostedAnchorsBench
echo "== Hosted beside their anchors, ns per stereo sample (product / anchor = ratio)"
echo "| case (hosted) | ns per stereo sample | anchor | anchor ns | ratio |"
echo "|---|---|---|---|---|"
for pair in $("$hosted" --benchmark_list_tests | awk -F/ '$1 == "Versus" && !seen[$2]++ { print $2 }'); do
  csv=build/bench/versus-$pair.csv
  "$hosted" --benchmark_filter="^Versus/$pair/" --benchmark_out="$csv" --benchmark_out_format=csv >/dev/null 2>&1 ||
    { echo "| $pair: the benchmark failed ($hosted --benchmark_filter=^Versus/$pair/) | | | | |"; continue; }
  awk -F, '
    function median(v, n,   s, i, j, t) {
      for (i = 1; i <= n; ++i) s[i] = v[i]
      for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && s[j - 1] > s[j]; --j) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
      return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
    !("name" in column) { next }
    {
      for (i = 1; i <= NF; ++i) gsub(/"/, "", $i)
      split($column["name"], part, "/")
      side = part[4]
      name[side] = $column["label"]
      if ($column["error_occurred"] == "true") { name[side] = $column["error_message"]; next }
      ns[side, ++count[side]] = $column["s_per_stereo_sample"] * 1e9
      if (side == "anchor" && count["anchor"] <= count["product"])
        ratio[++ratios] = ns["product", count["anchor"]] / ns["anchor", count["anchor"]]
    }
    END {
      for (s in name) {
        figure[s] = "-"
        if (count[s] > 0) {
          for (i = 1; i <= count[s]; ++i) v[i] = ns[s, i]
          m = median(v, count[s])
          figure[s] = sprintf(m >= 100 ? "%.0f" : "%.3g", m)
        }
      }
      printf "| %s | %s | %s | %s | %s |\n", name["product"], figure["product"], name["anchor"], figure["anchor"],
        (ratios > 0 ? sprintf("%.2f", median(ratio, ratios)) : "-")
    }' "$csv"
done
