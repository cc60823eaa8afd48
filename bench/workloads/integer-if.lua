local c, t = 0, 0
for r = 1, @N@ do
  for j = 1, 1000 do
    local a = j * 3 - 7
    if a > 1500 then
      c = c + r
    end
    if a < 100 then
      t = t + a
    end
  end
end
print((c + 32768) % 65536 - 32768)
print((t + 32768) % 65536 - 32768)
