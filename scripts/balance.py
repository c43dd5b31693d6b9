"""The balancing report: the bot plays many headless games per skin (1-6) and per strategy in
parallel processes, and the report with its pictures is written to docs/balance/README.md.

    scripts/balance                      # the default report (docs/balance)
    scripts/balance --games 20 --out /tmp/quick     # a quick run: 20 games a skin and strategy

By default each skin gets 1,000 random-bot games and 50 planner games; every game stops at 100
volleys at the latest, which keeps the default report within 10 minutes on 2 cores (a planner
game that is not stopped lasts 100 to 400 volleys and several seconds). Runs are seeded, so the same options give the
same numbers. Run through scripts/balance, which installs Debian's python3-matplotlib for the
plots when it is missing.
"""

import argparse
import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKINS = range(1, 7)
STRATEGIES = ("planner", "random")
# Games per process: a process's start-up is paid once for this many games.
CHUNK = {"planner": 5, "random": 50}
# Default games per skin for each strategy.
DEFAULT_GAMES = {"planner": 50, "random": 1000}
# Points a contact scores and what it takes off a block: the fifth skin's points and the sixth
# skin's damage are doubled, so strength is compared by how long games last, then by damage.
POINTS = {5: 2}
DAMAGE = {6: 2}
# The skins' traits, for the report's table.
TRAITS = {
    1: "launch speed 750 instead of 500",
    2: "two extra balls once per game",
    3: "shots scattered to the right",
    4: "more coin and extra-ball cells",
    5: "two points per contact",
    6: "two off a block per contact",
}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--games", type=int, help="games per skin and strategy "
                   "(default: 1000 random, 50 planner)")
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "balance"),
                   help="folder of the report (default docs/balance)")
    p.add_argument("--volley-limit", type=int, default=100,
                   help="volleys after which a game is stopped (default 100)")
    p.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                   help="processes side by side (default: the cores this may use)")
    p.add_argument("--build", default=os.environ.get("BUILD_DIR", os.path.join(ROOT, "build")),
                   help="build folder holding desktop/tessavil")
    args = p.parse_args()
    if args.games is not None and args.games < 1:
        p.error("--games needs at least 1")
    if args.volley_limit < 1 or args.jobs < 1:
        p.error("--volley-limit and --jobs need at least 1")
    return args


def build_program(build):
    env = dict(os.environ, BUILD_DIR=build)
    subprocess.run([os.path.join(ROOT, "scripts", "build.sh"), "--target", "tessavil"],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return os.path.join(build, "desktop", "tessavil")


def plan_runs(args):
    """One run per process: (strategy, skin, seed, games). Seed k plays the same boards for
    every skin until the skins' traits make the games differ."""
    runs = []
    for strategy in STRATEGIES:
        games = args.games if args.games is not None else DEFAULT_GAMES[strategy]
        chunk = min(CHUNK[strategy], games)
        for skin in SKINS:
            seed, left = 1, games
            while left > 0:
                n = min(chunk, left)
                runs.append((strategy, skin, seed, n))
                seed, left = seed + 1, left - n
    # The planner's runs take longest: start them first.
    return sorted(runs, key=lambda r: r[0] != "planner")


def count_rows(path):
    try:
        with open(path) as f:
            return max(0, sum(1 for _ in f) - 1)
    except OSError:
        return 0


def play_all(program, runs, args, work):
    total = sum(r[3] for r in runs)
    files = []
    failures = []
    lock = threading.Lock()
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")

    def one(run):
        strategy, skin, seed, games = run
        name = f"{strategy}-{skin}-{seed}"
        save = os.path.join(work, name + "-save")
        os.makedirs(save)
        out = (os.path.join(work, name + "-games.csv"), os.path.join(work, name + "-volleys.csv"))
        with lock:
            files.append((strategy, skin) + out)
        cmd = [program, "--headless", "--ads=none", f"--autoplay={strategy}", "--skin", str(skin),
               "--seed", str(seed), "--games", str(games), "--volley-limit",
               str(args.volley_limit), "--save-dir", save, "--stats", out[0],
               "--stats-volleys", out[1]]
        done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True)
        if done.returncode != 0:
            with lock:
                failures.append(f"{' '.join(cmd)}: exit {done.returncode}: {done.stderr[-400:]}")

    start = time.monotonic()
    # On a terminal the bar is redrawn in place; into a file it gets a line every tenth.
    tty = sys.stderr.isatty()
    shown = -1
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = [pool.submit(one, r) for r in runs]
        while True:
            finished = all(f.done() for f in pending)
            with lock:
                played = sum(count_rows(f[2]) for f in files)
            width = 40
            filled = int(width * played / total)
            elapsed = int(time.monotonic() - start)
            bar = (f"balance: [{'#' * filled}{'.' * (width - filled)}] {played}/{total} games, "
                   f"{elapsed // 60}:{elapsed % 60:02d}")
            if tty:
                sys.stderr.write("\r" + bar)
            elif 10 * played // total != shown:
                shown = 10 * played // total
                sys.stderr.write(bar + "\n")
            sys.stderr.flush()
            if finished:
                break
            time.sleep(0.5)
    if tty:
        sys.stderr.write("\n")
    if failures:
        sys.exit("balance: runs failed:\n" + "\n".join(failures))
    return files, time.monotonic() - start


def read_rows(files, which):
    """The rows of every run's games (which 0) or volleys (1) file; a volley row is given its
    run's strategy and skin."""
    rows = []
    for strategy, skin, *paths in sorted(files):
        with open(paths[which]) as f:
            for row in csv.DictReader(f):
                row.setdefault("strategy", strategy)
                row.setdefault("skin", str(skin))
                rows.append(row)
    return rows


def key_of(row):
    return (row["strategy"], int(row["skin"]))


def percentile(values, q):
    """The q-th percentile (0-100) by linear interpolation between the closest ranks."""
    s = sorted(values)
    if not s:
        return 0
    pos = (len(s) - 1) * q / 100
    lo = int(pos)
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def summarise(games):
    by = {}
    for g in games:
        by.setdefault(key_of(g), []).append(g)
    table = {}
    for key, rows in by.items():
        scores = [int(r["score"]) for r in rows]
        hits = [int(r["score"]) // POINTS.get(key[1], 1) for r in rows]
        table[key] = {
            "hits": statistics.median(hits),
            "damage": statistics.median(h * DAMAGE.get(key[1], 1) for h in hits),
            "lasted": statistics.mean(int(r["volleys"]) for r in rows),
            "games": len(rows),
            "median": statistics.median(scores),
            "p10": percentile(scores, 10),
            "p90": percentile(scores, 90),
            "mean": statistics.mean(scores),
            "volleys": statistics.median(int(r["volleys"]) for r in rows),
            "limit": sum(r["ended"] == "limit" for r in rows) / len(rows),
            "coins": statistics.mean(int(r["coins_earned"]) for r in rows),
            "balls": statistics.median(int(r["ball_total"]) for r in rows),
            "offers": statistics.mean(int(r["skill_offers"]) for r in rows),
        }
    return by, table


def plot(by, volleys, table, out, limit):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    colours = {1: "#1f77b4", 2: "#ff7f0e", 3: "#2ca02c", 4: "#d62728", 5: "#9467bd",
               6: "#8c564b"}
    pictures = {}

    def save(fig, name):
        path = os.path.join(out, name)
        fig.tight_layout()
        fig.savefig(path, dpi=80)
        plt.close(fig)
        pictures[name] = path

    # Score distribution per skin, one panel per strategy.
    fig, axes = plt.subplots(1, 2, figsize=(10, 4))
    for ax, strategy in zip(axes, STRATEGIES):
        data = [[int(r["score"]) for r in by.get((strategy, s), [])] or [0] for s in SKINS]
        ax.boxplot(data, labels=[str(s) for s in SKINS], whis=(10, 90), showfliers=False)
        ax.set_title(f"{strategy} bot: score per game")
        ax.set_xlabel("skin")
        ax.set_ylabel("score (box: quartiles, whiskers: p10-p90)")
    save(fig, "scores.png")

    # Survival: the share of games still running after V volleys.
    fig, axes = plt.subplots(1, 2, figsize=(10, 4))
    for ax, strategy in zip(axes, STRATEGIES):
        for s in SKINS:
            rows = by.get((strategy, s), [])
            if not rows:
                continue
            lengths = [int(r["volleys"]) for r in rows]
            lost = [int(r["volleys"]) if r["ended"] == "lost" else limit + 1 for r in rows]
            xs = list(range(0, max(lengths) + 1))
            ax.plot(xs, [sum(v > x for v in lost) / len(rows) for x in xs],
                    color=colours[s], label=f"skin {s}")
        ax.set_title(f"{strategy} bot: games still running")
        ax.set_xlabel("volleys played")
        ax.set_ylabel("share of games")
        ax.set_ylim(0, 1.02)
        ax.legend(fontsize=8)
    save(fig, "survival.png")

    # Ball total against volleys (median over the games still running).
    per_volley = {}
    for v in volleys:
        per_volley.setdefault((v["strategy"], int(v["skin"]), int(v["volley"])), []).append(
            int(v["balls"]))
    fig, axes = plt.subplots(1, 2, figsize=(10, 4))
    for ax, strategy in zip(axes, STRATEGIES):
        for s in SKINS:
            xs = sorted(k[2] for k in per_volley if k[0] == strategy and k[1] == s)
            # Only volleys that at least ten games reached, so the tail is not one game's.
            xs = [x for x in xs if len(per_volley[(strategy, s, x)]) >= 10]
            ax.plot(xs, [statistics.median(per_volley[(strategy, s, x)]) for x in xs],
                    color=colours[s], label=f"skin {s}")
        ax.set_title(f"{strategy} bot: balls in the volley")
        ax.set_xlabel("volley")
        ax.set_ylabel("balls (median of the games still running)")
        ax.legend(fontsize=8)
    save(fig, "balls.png")

    # The difficulty curve: numbered-block value on the board against the volley's balls.
    fig, axes = plt.subplots(1, 2, figsize=(10, 4))
    for ax, strategy in zip(axes, STRATEGIES):
        for s in SKINS:
            bins = {}
            for v in volleys:
                if v["strategy"] == strategy and int(v["skin"]) == s:
                    bins.setdefault(int(v["balls"]), []).append(int(v["block_value"]))
            xs = sorted(b for b in bins if len(bins[b]) >= 10)
            ax.plot(xs, [statistics.median(bins[b]) for b in xs], color=colours[s],
                    label=f"skin {s}")
        ax.set_title(f"{strategy} bot: what the board holds")
        ax.set_xlabel("balls in the volley")
        ax.set_ylabel("numbered-block value on the board (median)")
        ax.legend(fontsize=8)
    save(fig, "difficulty.png")

    # Coins per game.
    fig, ax = plt.subplots(figsize=(6, 3.5))
    width = 0.38
    for i, strategy in enumerate(STRATEGIES):
        xs = [s + (i - 0.5) * width for s in SKINS]
        ax.bar(xs, [table.get((strategy, s), {}).get("coins", 0) for s in SKINS], width,
               label=f"{strategy} bot")
    ax.set_xticks(list(SKINS))
    ax.set_xlabel("skin")
    ax.set_ylabel("coins per game (mean)")
    ax.legend(fontsize=8)
    save(fig, "coins.png")
    return pictures


def ratio(a, b):
    return a / b if b else float("inf")


def value_per_ball(volleys, lo, hi):
    """The planner's median numbered-block value on the board per ball, over volleys of lo to hi
    balls; None without such volleys."""
    ratios = [int(v["block_value"]) / int(v["balls"]) for v in volleys
              if v["strategy"] == "planner" and lo <= int(v["balls"]) <= hi]
    return statistics.median(ratios) if len(ratios) >= 10 else None


def findings(table, volleys, limit):
    """A few sentences, each computed from the numbers."""
    out = []
    skins = [s for s in SKINS if ("planner", s) in table]
    for strategy in STRATEGIES:
        skins = [s for s in SKINS if (strategy, s) in table]
        if len(skins) < 2:
            continue
        def strength(s):
            t = table[(strategy, s)]
            return (t["lasted"], t["damage"])
        best = max(skins, key=strength)
        worst = min(skins, key=strength)
        b, w = table[(strategy, best)], table[(strategy, worst)]
        out.append(f"With the {strategy} bot skin {best} ({TRAITS[best]}) is the strongest: its "
                   f"games last {b['lasted']:.1f} volleys on average "
                   f"({100 * b['limit']:.0f} % reach the limit) against {w['lasted']:.1f} "
                   f"({100 * w['limit']:.0f} %) for the weakest, skin {worst}, and deal a median "
                   f"of {b['damage']:.0f} points of damage against {w['damage']:.0f} "
                   f"({ratio(b['damage'], w['damage']):.1f} times).")
    if ("planner", 5) in table:
        five = table[("planner", 5)]
        out.append(f"Skin 5 only doubles the points: with the planner its median score is "
                   f"{five['median']:.0f} from {five['hits']:.0f} hits.")
    skins = [s for s in SKINS if ("planner", s) in table]
    held = [s for s in skins if table[("planner", s)]["limit"] > 0]
    if held:
        shares = ", ".join(f"skin {s} {100 * table[('planner', s)]['limit']:.0f} %" for s in skins)
        out.append(f"Planner games still going at the {limit}-volley limit: {shares}. Their "
                   f"scores are scores after {limit} volleys, so the planner's table understates "
                   f"the skins that survive longest.")
    rand = [s for s in SKINS if ("random", s) in table]
    if skins and rand:
        p = statistics.median(table[("planner", s)]["median"] for s in skins)
        r = statistics.median(table[("random", s)]["median"] for s in rand)
        vr = statistics.median(table[("random", s)]["volleys"] for s in rand)
        out.append(f"Aiming matters far more than the skin: over the skins the planner's median "
                   f"score is {ratio(p, r):.0f} times the random bot's ({p:.0f} against "
                   f"{r:.0f}); a random game lasts a median of {vr:.0f} volleys.")
    early, late = value_per_ball(volleys, 1, 10), value_per_ball(volleys, 30, 10**9)
    if early is not None and late is not None:
        out.append(f"The difficulty keeps pace with the player: the board holds a median of "
                   f"{early:.1f} block points per ball while the volley has up to 10 balls and "
                   f"{late:.1f} once it has 30 or more.")
    coins = {s: table[("planner", s)]["coins"] for s in skins}
    if coins:
        rich = max(coins, key=coins.get)
        others = statistics.mean(c for s, c in coins.items() if s != rich) if len(coins) > 1 else 0
        out.append(f"Skin {rich} earns the most coins with the planner: {coins[rich]:.1f} a game "
                   f"against {others:.1f} for the others on average.")
    return out


def write_report(out, table, pictures, sentences, args, elapsed, total_games):
    lines = ["# Balance report", "",
             "Written by `scripts/balance` from headless games of the autoplay bot: the planner "
             "(tries 48 angles of each volley in a throwaway physics world of the board and fires "
             "the best) and the random bot (aims at random). Every game starts from a fresh save, "
             "with the skin equipped at the start of the game; the bot never watches an ad, so "
             "no skill use, continue or rewarded bonus is ever granted. Every game stops at "
             f"{args.volley_limit} volleys at the latest. The planner flies the scatter skin's "
             "(skin 3) shots with an even spread in place of the game's random draw, so part "
             "of that skin's weakness with the planner may be the bot's.", "",
             f"{total_games} games on {args.jobs} processes side by side took "
             f"{elapsed / 60:.1f} minutes.", "",
             "## Findings", ""]
    lines += [f"- {s}" for s in sentences]
    lines += ["", "## Score per game", "",
              "| bot | skin | trait | games | median | p10 | p90 | median hits | mean volleys | "
              "stopped at the limit | coins a game |",
              "|---|---|---|---|---|---|---|---|---|---|---|"]
    for strategy in STRATEGIES:
        for s in SKINS:
            t = table.get((strategy, s))
            if not t:
                continue
            lines.append(f"| {strategy} | {s} | {TRAITS[s]} | {t['games']} | {t['median']:.0f} | "
                         f"{t['p10']:.0f} | {t['p90']:.0f} | {t['hits']:.0f} | {t['lasted']:.1f} | "
                         f"{100 * t['limit']:.0f} % | {t['coins']:.1f} |")
    captions = [
        ("scores.png", "Score distribution per skin"),
        ("survival.png", "Survival: the share of games still running after V volleys"),
        ("balls.png", "Ball total against volleys"),
        ("difficulty.png", "The difficulty curve: block value on the board against the ball "
                           "total"),
        ("coins.png", "Coins per game"),
    ]
    for name, caption in captions:
        if name in pictures:
            lines += ["", f"## {caption}", "", f"![{caption}]({name})"]
    lines += ["", "## Making it", "",
              "```sh", "scripts/balance                          # this report",
              "scripts/balance --games 20 --out /tmp/b  # a quick run", "```", "",
              "The raw rows (`--stats` and `--stats-volleys` of the program) are left in "
              "`build/balance/`."]
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    args = parse_args()
    program = build_program(args.build)
    os.makedirs(args.out, exist_ok=True)
    runs = plan_runs(args)
    with tempfile.TemporaryDirectory(prefix="tessavil-balance-") as work:
        files, elapsed = play_all(program, runs, args, work)
        games = read_rows(files, 0)
        volleys = read_rows(files, 1)
        keep = os.path.join(args.build, "balance")
        os.makedirs(keep, exist_ok=True)
        for name in ("games", "volleys"):
            rows = games if name == "games" else volleys
            if rows:
                with open(os.path.join(keep, name + ".csv"), "w", newline="") as f:
                    w = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
                    w.writeheader()
                    w.writerows(rows)
    by, table = summarise(games)
    pictures = plot(by, volleys, table, args.out, args.volley_limit)
    write_report(args.out, table, pictures, findings(table, volleys, args.volley_limit), args,
                 elapsed,
                 len(games))
    print(f"balance: {len(games)} games in {elapsed / 60:.1f} min; report in "
          f"{os.path.join(args.out, 'README.md')}")


if __name__ == "__main__":
    main()
