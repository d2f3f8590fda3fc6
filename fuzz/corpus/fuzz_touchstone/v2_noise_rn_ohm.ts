[Version] 2.1
# GHz S RI R 50
[Number of Ports] 2
[Two-Port Data Order] 21_12
[Number of Frequencies] 2
[Number of Noise Frequencies] 3
[Reference] 50 50
[Network Data]
1 0.5 -0.3 4 2 0.05 0.02 0.4 -0.1
2 0.45 -0.4 3.2 2.5 0.06 0.03 0.38 -0.15
[Noise Data]
0.5 0.96 0.288 23.4 9.66
1 1.19 0.213 54.1 9.28
2.5 2.15 0.252 166.8 7.85
[End]
