local n, m = 0, 0
for r = 1, @N@ do
  n = 0
  repeat
    n = n + 1
    m = m + n
  until n == 1000
end
print(n)
print((m + 32768) % 65536 - 32768)
