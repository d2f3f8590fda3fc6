[Version] 2.1
# GHz H RI R 50
[Number of Ports] 2
[Two-Port Data Order] 21_12
[Reference]
50 75
[Number of Frequencies] 2
[Number of Noise Frequencies] 1
[Begin Information]
[Manufacturer] x
[End Information]
[Network Data]
1 1 0 2 0 3 0 4 0
2 1 0 2 0 3 0 4 0
[Noise Data]
1 0.5 0.3 120 0.2
[End]
