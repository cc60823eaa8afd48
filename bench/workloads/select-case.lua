local a, b, c = 0, 0, 0
for r = 1, @N@ do
  for k = 1, 8 do
    if k == 1 then
      a = a + r
    elseif k == 2 or k == 3 then
      a = a + 2
    elseif k == 4 then
      b = b - 1
    elseif k > 6 then
      b = b + k
    else
      c = c + 1
    end
  end
end
print((a + 32768) % 65536 - 32768)
print((b + 32768) % 65536 - 32768)
print((c + 32768) % 65536 - 32768)
