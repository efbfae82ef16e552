"""The harness of the runs of the whole program (and of the tray harness):
private sessions, the program's processes and what they show, the stand-in
endpoint and the desktop components and test doubles a run starts. Tests
and the benchmarks import it as `harness`, found through PYTHONPATH.
"""
