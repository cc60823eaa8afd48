local x = 0
for i = 1, @N@ do
  for j = 1, 1000 do
    x = x + 1
  end
end
print((x + 32768) % 65536 - 32768)
