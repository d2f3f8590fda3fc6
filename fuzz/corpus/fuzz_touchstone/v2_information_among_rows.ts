[Version] 2.1
# GHz S RI R 50
[Number of Ports] 2
[Two-Port Data Order] 12_21
[Number of Frequencies] 4
[Network Data]
1 0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022
2 0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022
[Begin Information]
3 0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022
[End Information]
3 0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022
4 0.11 -0.011 0.12 -0.012 0.21 -0.021 0.22 -0.022
[End]
