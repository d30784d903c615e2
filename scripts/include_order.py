# Lists every #include by which a folder of src/ reaches a folder that comes
# after it in VELDORA_SUBSYSTEMS (CMakeLists.txt); run from the top folder.
import re, subprocess, sys
cm = open('CMakeLists.txt').read()
order = re.search(r'set\(VELDORA_SUBSYSTEMS ([^)]*)\)', cm).group(1).split()
rank = {f: i for i, f in enumerate(order)}
bad = 0
for p in subprocess.check_output(['git', 'ls-files', 'src'], text=True).split():
    if not p.endswith(('.h', '.cpp')): continue
    parts = p.split('/')
    if len(parts) < 3: continue
    me = parts[1]
    for n, line in enumerate(open(p), 1):
        m = re.match(r'\s*#include "([^/"]+)/', line)
        if m and m.group(1) in rank and me in rank and rank[m.group(1)] > rank[me]:
            print(f'{p}:{n}: {me} includes {m.group(1)}'); bad += 1
print('order:', ' '.join(order), '-', bad, 'upward includes')
