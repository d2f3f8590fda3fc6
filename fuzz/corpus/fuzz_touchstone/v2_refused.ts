[Version] 2.0
# GHz S RI R 50
[Number of Ports] 2
[Two-Port Data Order] 12_21
[Number of Frequencies] 2
[Network Data]
1 0.1 0 0.2 0 0.3 0 0.4 0
1 0.1 0 0.2 0 0.3 0 0.4
