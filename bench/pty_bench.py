#!/usr/bin/env python3
"""The program on a pseudo-terminal beside an ncurses peer and an echo floor.

Builds the release binary, the peer (peer_ncurses.c) and the floor (echo_floor.c) into a
temporary directory, drives all three with ptyprobe on 80x25 and prints a table of the
figures; --json prints the figures and every run's raw numbers instead.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROMPT = 'expect:Zadejte castku ?'
DIGITS = 'type:100:1234567890'

# scenario: (program, arguments, ptyprobe steps). Every script ends with the program
# waiting for a key; ptyprobe then ends it with SIGTERM (--exit-wait 0), so the CPU time
# of a 'start' run is the start-up to the complete first screen plus that exit.
SCENARIOS = {
    # entry screen, a wait at the prompt, typing, Enter, a wait inside the 2 s pause of the
    # amount screen, then the breakdown screen and its table (one quiet window of 1.5 s)
    'ours pass': ('ours', [], [PROMPT, 'quiet:300', 'idle:3', 'type:100:12345.67',
                               r'send:\r', 'quiet:100', 'idle:1.5', 'quiet:1500']),
    'ours typing': ('ours', [], [PROMPT, 'quiet:300', DIGITS]),
    'ours start': ('ours', [], [PROMPT, 'quiet:300']),
    'peer typing': ('peer', ['typecur'], ['quiet:300', 'idle:3', DIGITS]),
    'peer start': ('peer', ['typecur'], ['quiet:300']),
    'peer breakdown': ('peer', [], ['quiet:300']),
    'floor typing': ('floor', [], ['expect:R', 'idle:3', DIGITS]),
    'floor start': ('floor', [], ['expect:R', 'quiet:300']),
}


def run(cmd, hint=''):
    tail = f'; {hint}' if hint else ''
    try:
        p = subprocess.run(cmd, capture_output=True, text=True)
    except FileNotFoundError:
        sys.exit(f'pty_bench: {cmd[0]} not found{tail}')
    if p.returncode:
        sys.exit(f'{p.stdout}{p.stderr}pty_bench: {" ".join(cmd)} failed{tail}')
    return p.stdout


def build(work, perf):
    build_dir = os.path.join(work, 'build')
    hint = 'on Debian: apt-get install cmake g++ make'
    run(['cmake', '-S', REPO, '-B', build_dir, '-DCMAKE_BUILD_TYPE=Release',
         '-DBUILD_TESTS=OFF'], hint)
    run(['cmake', '--build', build_dir, f'-j{os.cpu_count()}'])
    peer, floor = os.path.join(work, 'peer_ncurses'), os.path.join(work, 'echo_floor')
    run(['cc', '-O2', '-Wall', '-o', peer, os.path.join(perf, 'peer_ncurses.c'), '-lncursesw'],
        'the peer needs ncursesw; on Debian: apt-get install gcc libncurses-dev')
    run(['cc', '-O2', '-Wall', '-o', floor, os.path.join(perf, 'echo_floor.c')],
        'on Debian: apt-get install gcc')
    return {'ours': os.path.join(build_dir, 'skormandubelizor'), 'peer': peer, 'floor': floor}


def probe(ptyprobe, repeat, binary, args, steps):
    cmd = [sys.executable, ptyprobe, '--repeat', str(repeat), '--all', '--exit-wait', '0']
    for step in steps:
        cmd += ['-s', step]
    res = json.loads(run(cmd + ['--', binary, *args]))
    runs = res.get('all_runs', [res])   # a single run is printed as it is
    errors = [r['error'] for r in runs if r['error']]
    if errors:
        sys.exit(f'pty_bench: {os.path.basename(binary)} {" ".join(args)}: {errors[0]}')
    return runs


def figures(res):
    med = statistics.median

    def per_run(name, f):
        return med(f(r) for r in res[name])

    def per_key(name, f):         # over every key of every run
        values = []
        for r in res[name]:
            steps = r['steps']
            values += [f(steps, i) for i, s in enumerate(steps) if s['step'].startswith('key:')]
        return med(values)

    def echo_bytes(name):         # the quiet window after each key holds its echo
        return per_key(name, lambda steps, i: steps[i + 1]['bytes'])

    def latency(name):
        return per_key(name, lambda steps, i: steps[i]['first_ms'])

    def idle(name, window, field):   # the worst run: a single wake-up counts
        return max(s[field] for r in res[name] for s in r['steps'] if s['step'] == window)

    def first_screen(name):
        return per_run(name, lambda r: r['steps'][0]['bytes'])

    def mem(name):
        return per_run(name, lambda r: r['maxrss_kb']) / 1024

    def cpu(name):
        return per_run(name, lambda r: r['cpu_ms'])

    rows = []

    def row(figure, ours, peer, floor, target, met):
        rows.append({'figure': figure, 'ours': ours, 'peer': peer, 'floor': floor,
                     'ratio': round(ours / peer, 3) if peer else None,
                     'target': target, 'met': met})

    ours = per_run('ours pass', lambda r: sum(s['bytes'] for s in r['steps']))   # not the exit
    peer = first_screen('peer typing') + first_screen('peer breakdown')
    row('bytes, whole pass for 12345.67', ours, peer, None, '< peer', ours < peer)
    ours = echo_bytes('ours typing')
    row('bytes per echoed digit (median)', ours, echo_bytes('peer typing'),
        echo_bytes('floor typing'), '<= 2', ours <= 2)
    ours, floor = latency('ours typing'), latency('floor typing')
    row('key to first echo byte, ms (median)', ours, latency('peer typing'), floor,
        '<= floor + 0.05', ours <= floor + 0.05)
    fields = (('CPU ms', 'sched_cpu_ms'), ('context switches', 'ctxt_switches'))
    for label, field in fields:
        ours = idle('ours pass', 'idle:3', field)
        row(f'{label}, 3 s at the prompt (max)', ours, idle('peer typing', 'idle:3', field),
            idle('floor typing', 'idle:3', field), '0', ours == 0)
    for label, field in fields:
        ours = idle('ours pass', 'idle:1.5', field)
        row(f'{label}, 1.5 s in the pause (max)', ours, None, None, '0', ours == 0)
    ours, peer = mem('ours pass'), max(mem('peer typing'), mem('peer breakdown'))
    row('peak resident memory VmHWM, MB', ours, peer, mem('floor typing'), '< peer, < 2.0',
        ours < peer and ours < 2.0)
    ours = cpu('ours start')
    row('CPU ms to entry screen, then SIGTERM', ours, cpu('peer start'), cpu('floor start'),
        '< 2', ours < 2)
    return rows


def table(rows):
    def cell(v):
        if v is None:
            return '-'
        if isinstance(v, bool):
            return 'yes' if v else 'no'
        return f'{v:g}' if float(v).is_integer() else f'{v:.3f}'

    lines = [('figure', 'ours', 'peer', 'floor', 'ours/peer', 'target', 'met?')]
    lines += [(r['figure'], *(cell(r[k]) for k in ('ours', 'peer', 'floor', 'ratio')),
               r['target'], cell(r['met'])) for r in rows]
    widths = [max(len(line[i]) for line in lines) for i in range(len(lines[0]))]
    for n, line in enumerate(lines):
        print(' | '.join(c.ljust(w) if i in (0, 5) else c.rjust(w)
                         for i, (c, w) in enumerate(zip(line, widths))))
        if n == 0:
            print('-+-'.join('-' * w for w in widths))


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--probe', default=os.path.join(REPO, '..', 'shared', 'perf', 'ptyprobe.py'),
                    help='ptyprobe.py; the peer and floor sources are taken from beside it')
    ap.add_argument('--build-dir', default=os.path.join(tempfile.gettempdir(),
                                                        'skormandubelizor-bench'),
                    help='where the program, the peer and the floor are built')
    ap.add_argument('--repeat', type=int, default=5, help='runs of every scenario')
    ap.add_argument('--json', action='store_true', help='print the raw numbers as JSON')
    a = ap.parse_args()
    ptyprobe = os.path.abspath(a.probe)
    if not os.path.isfile(ptyprobe):
        sys.exit(f'pty_bench: no {ptyprobe}; give its place with --probe')
    os.makedirs(a.build_dir, exist_ok=True)
    print(f'pty_bench: building in {a.build_dir}', file=sys.stderr)
    binaries = build(a.build_dir, os.path.dirname(ptyprobe))
    res = {}
    for name, (program, args, steps) in SCENARIOS.items():
        print(f'pty_bench: {name} x{a.repeat}', file=sys.stderr)
        res[name] = probe(ptyprobe, a.repeat, binaries[program], args, steps)
    rows = figures(res)
    if a.json:
        print(json.dumps({'figures': rows, 'runs': res}, indent=1))
    else:
        table(rows)


if __name__ == '__main__':
    main()
