[Version] 2.0
# Hz G MA R 50
[Number of Ports] 2
[Two-Port Data Order] 12_21
[Number of Frequencies] 1
[Matrix Format] Upper
[Network Data]
1 0.5 0 0.1 90 0.4 0
[End]
